#include "platform/corlen/utils/string_conversion.h"

#include <QByteArray>

#include <climits>

Ovra::Bytes QSTB(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Ovra::Bytes::Copy(utf8.constData(), utf8.size());
}

QString BTQS(const Ovra::Bytes& bytes) {
    if (bytes.Length() > static_cast<unsigned long>(INT_MAX)) return QString();
    return QString::fromUtf8(bytes.Ptr(), static_cast<int>(bytes.Length()));
}
