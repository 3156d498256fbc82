// Feeds arbitrary bytes to the ZIP reader as an archive file. Whatever it
// makes of them, it must not crash, allocate without bound or write outside
// its target folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "meshtide/bvutils/Zip.h"

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    static QTemporaryDir dir;
    (void)quiet;
    const QString archive = dir.filePath("input.zip");
    const QString target = dir.filePath("box/out");
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QDir().mkpath(target);
    TZip().UnZip(archive, QDir(target), size % 2 ? QString() : QStringLiteral("docs/"));
    // Nothing may land beside the target folder.
    if (QDir(dir.filePath("box")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .size() != 1)
        __builtin_trap();
    QDir(target).removeRecursively();
    return 0;
}
