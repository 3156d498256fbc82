// Feeds arbitrary bytes to the session description reader: as a recorded
// session's bytes, and, when they parse, as a document in the joining form.
// It must answer false or true, write only its own two messages, and never
// crash or ask a name server (names resolve from a fixed table).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QHostInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvutils/HostLookup.h"

namespace {

const QString kKeep = QStringLiteral("keep");

QHostInfo fixedTable(const QString& host) {
    QHostInfo info;
    if (host == QLatin1String("conference.test"))
        info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
    else
        info.setError(QHostInfo::HostNotFound);
    return info;
}

void checkError(bool read, const QString& error) {
    if (error == kKeep) return;
    if (read || !error.startsWith(QLatin1String("Unable to connect to server specified in Qxj: "))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The settings the reader writes go to a home of their own.
    static QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/.config");
    QDir().mkpath(config);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    THostLookup::SetResolver(fixedTable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        TSessionConfig config;
        QString error = kKeep;
        checkError(config.Initialize(bytes, error), error);
    }
    QDomDocument document;
    if (document.setContent(bytes)) {
        TSessionConfig config;
        QString error = kKeep;
        checkError(config.Initialize(document, error, true), error);
    }
    return 0;
}
