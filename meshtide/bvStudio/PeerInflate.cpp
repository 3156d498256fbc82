#include "meshtide/bvStudio/PeerInflate.h"

#include <QtEndian>

#include "meshtide/bvutils/Zip.h"

QByteArray InflatePeerData(const QByteArray& packed, quint64 largest) {
    if (packed.size() < 4) return QByteArray();
    const quint32 declared = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(packed.constData()));
    if (declared > largest || !TZip::IsDeflatableSize(declared, quint64(packed.size() - 4))) return QByteArray();
    return qUncompress(packed);
}
