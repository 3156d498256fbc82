#pragma once

#include <QByteArray>
#include <QString>

namespace Meshtide {
namespace Test {
namespace Wire {

// Parameters as the wire carries them, for expectations in hex.
inline QByteArray u32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}
inline QByteArray u8(quint8 value) { return QByteArray(1, char(value)); }
inline QByteArray u16(quint16 value) { return u8(quint8(value & 0xFF)) + u8(quint8(value >> 8)); }
inline QByteArray text(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return u8(quint8(utf8.size() & 0xFF)) + u8(quint8(utf8.size() >> 8)) + utf8;
}
// A message as "command:params in hex".
inline QString entry(int command, const QByteArray& params) {
    return QStringLiteral("%1:%2").arg(command).arg(QString::fromLatin1(params.toHex()));
}

}  // namespace Wire
}  // namespace Test
}  // namespace Meshtide
