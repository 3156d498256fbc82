#include "meshtide/bvsession/MarkupWire.h"

#include "meshtide/bvsession/SessionMsg.h"

#include <QtEndian>

namespace TMarkupWire {

QByteArray UuidBytes(QUuid const& uuid) {
    QByteArray bytes(kUuidSize, '\0');
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(uuid.data1, out);
    qToLittleEndian<quint16>(uuid.data2, out + 4);
    qToLittleEndian<quint16>(uuid.data3, out + 6);
    for (int i = 0; i < 8; ++i) out[8 + i] = uuid.data4[i];
    return bytes;
}

bool AddUuid(TSessionMsg& msg, QUuid const& uuid) { return msg.AddParam(UuidBytes(uuid)); }

bool ReadUuid(TSessionMsg const& msg, int& offset, QUuid& uuid) {
    int cursor = offset;
    QByteArray bytes;
    if (!msg.ParseData(cursor, bytes, kUuidSize) || bytes.size() != kUuidSize) return false;
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    uuid = QUuid(qFromLittleEndian<quint32>(in), qFromLittleEndian<quint16>(in + 4),
                 qFromLittleEndian<quint16>(in + 6), in[8], in[9], in[10], in[11], in[12], in[13], in[14], in[15]);
    offset = cursor;
    return true;
}

}  // namespace TMarkupWire
