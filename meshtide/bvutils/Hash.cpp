#include "meshtide/bvutils/Hash.h"

#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/UnixCrypt.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QSharedData>
#include <QString>

#include <zlib.h>

namespace {

constexpr std::array<quint16, 256> MakeCRC16Table() {
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 c = quint16(i);
        for (int step = 0; step < 8; ++step)
            c = (c & 1) ? quint16((c >> 1) ^ 0x1021) : quint16(c >> 1);
        table[i] = c;
    }
    return table;
}

QByteArray BigEndian(quint32 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = char(value & 0xFF);
    return out;
}

quint32 FromBigEndian(const QByteArray& bytes) {
    quint32 value = 0;
    for (char b : bytes) value = (value << 8) | uchar(b);
    return value;
}

quint32 RotateLeft(quint32 v, int n) {
    return (v << n) | (v >> (32 - n));
}

QByteArray StringHash(const QByteArray& input) {
    constexpr quint32 kFinal = 0xC1A55AC7;
    const int n = input.size();
    quint32 h = 0;
    for (int k = n - 1; k >= 0; --k) {
        // Bytes count as signed, -128 to 127.
        const auto far = quint32(qint32(qint8(input[(k + 15) % n])));
        const auto near = quint32(qint32(qint8(input[k])));
        h = RotateLeft(h, 3) ^ (far * 0x0D536B5Bu + near * 0x0536B5B7u);
    }
    h ^= kFinal;
    return QByteArray::number(h, 16).rightJustified(8, '0');
}

QByteArray Md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray AesDigest(const QByteArray& input) {
    const QByteArray p = input.left(16);
    const QByteArray s = input.left(8).leftJustified(8, ' ');
    const QByteArray d1 = Md5(p + s);
    const QByteArray d2 = Md5(d1 + p + s);
    const QByteArray iv = Md5(d2 + p + s);

    QByteArray block = p;
    const int pad = 16 - p.size() % 16;
    block.append(QByteArray(pad, char(pad)));
    block.truncate(16);
    for (int i = 0; i < 16; ++i) block[i] = char(block[i] ^ iv[i]);

    TAesCipher cipher;
    cipher.SetKey(d1 + d2);
    cipher.Encrypt(block.data());
    return block;
}

bool KeepsInput(THash::EType type) {
    return type == THash::eStringHash || type == THash::eUnixPWCrypt || type == THash::eAesDigest;
}

}  // namespace

const std::array<quint16, 256> THash::kCRC16Table = MakeCRC16Table();

class THash::TImpl : public QSharedData {
public:
    EType type = eCRC16;
    QByteArray result;
    QByteArray input;
};

THash::THash(EType type) : d(new TImpl) {
    d->type = type;
}
THash::THash(const THash& other) = default;
THash& THash::operator=(const THash& other) = default;
THash::~THash() = default;

void THash::HashBegin(EType type) {
    d->result.clear();
    d->type = type;
    if (KeepsInput(type)) {
        d->input.clear();
    } else if (type == eCRC32) {
        d->result = QByteArray(4, char(0xFF));
    } else if (type == eCRC16) {
        d->result = QByteArray(2, char(0xFF));
    }
}

void THash::HashContinue(const void* data, int length) {
    const EType type = d->type;
    if (KeepsInput(type)) {
        if (length > 0) d->input.append(static_cast<const char*>(data), length);
    } else if (type == eCRC32) {
        if (d->result.size() != 4) HashBegin(eCRC32);
        if (length <= 0) return;
        // Not the standard CRC-32: the chain starts from 0xFFFFFFFF, which
        // zlib inverts to a zero register. The ZIP code must not use this.
        const uLong c = crc32(GetUlong(), static_cast<const Bytef*>(data), uInt(length));
        d->result = BigEndian(quint32(c), 4);
    } else if (type == eCRC16) {
        if (d->result.size() != 2) HashBegin(eCRC16);
        if (length <= 0) return;
        quint16 c = quint16(GetUlong());
        const auto* bytes = static_cast<const uchar*>(data);
        for (int i = 0; i < length; ++i) c = (c >> 8) ^ kCRC16Table[(c ^ bytes[i]) & 0xFF];
        d->result = BigEndian(c, 2);
    }
}

void THash::HashEnd() {
    switch (d->type) {
        case eStringHash:
            d->result = StringHash(d->input);
            break;
        case eUnixPWCrypt:
            d->result = UnixCrypt(d->input);
            break;
        case eAesDigest:
            d->result = AesDigest(d->input);
            break;
        default:
            break;
    }
}

QString THash::GetString() const {
    const QByteArray& result = d->result;
    switch (d->type) {
        case eCRC16:
            return result.size() == 2 ? QString::fromLatin1(result.toHex()) : QString();
        case eCRC32:
            return result.size() == 4 ? QString::fromLatin1(result.toHex()) : QString();
        case eAesDigest:
            return result.size() == 16 ? QString::fromLatin1(result.toHex()) : QString();
        case eStringHash:
        case eUnixPWCrypt:
            return QString::fromLatin1(result);
    }
    return QString();
}

quint32 THash::GetUlong() const {
    if ((d->type == eCRC32 && d->result.size() == 4) ||
        (d->type == eCRC16 && d->result.size() == 2)) {
        return FromBigEndian(d->result);
    }
    return 0;
}
