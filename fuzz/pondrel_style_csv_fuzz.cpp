// Feeds arbitrary bytes to the two readers of the window framework that take
// outside text: the style's CSV import (a user's file) and the QML logger's
// decoder (any console message). Both must answer, never crash.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QTemporaryFile>
#include <QUrl>
#include <QtGlobal>

#include "ui/pc/libqml/items/qml_logger.h"
#include "ui/pc/libqml/style.h"

namespace {
void silence(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QtMessageHandler previous = qInstallMessageHandler(&silence);
    Q_UNUSED(previous)
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    QTemporaryFile file;
    if (file.open()) {
        file.write(bytes);
        file.close();
        QML::Style style;
        style.importCsv(QUrl::fromLocalFile(file.fileName()));
        style.colorNames();
    }

    const QString text = QString::fromUtf8(bytes);
    QML::Logger::decode(QLatin1String(QML::Logger::kMarker) + text);
    QMessageLogContext context("fuzz.qml", 1, "f", "qml");
    QML::Logger::log(text, &context);
    return 0;
}
