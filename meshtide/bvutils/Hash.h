#pragma once

#include <QSharedDataPointer>
#include <QtGlobal>

#include <array>

class QString;

// One of five checksums or digests over data fed in pieces:
// HashBegin, HashContinue as often as needed, HashEnd, then GetString or
// GetUlong. The CRCs are updated piece by piece; the other types keep the
// data until HashEnd. Copies share their data until one of them changes.
class THash {
public:
    enum EType {
        eCRC16 = 0,        // 2 bytes, table below, from 0xFFFF, no final inversion
        eCRC32 = 1,        // 4 bytes, zlib's crc32 chained from 0xFFFFFFFF
        eStringHash = 2,   // 8 lower-case hexadecimal digits
        eUnixPWCrypt = 3,  // 13 characters of the DES-based crypt(3)
        eAesDigest = 4,    // 16 bytes: first AES-256-CBC block under an MD5-derived key
    };

    // Right-shifting table of the unreflected constant 0x1021.
    static const std::array<quint16, 256> kCRC16Table;

    explicit THash(EType type);
    THash(const THash& other);
    THash& operator=(const THash& other);
    ~THash();

    void HashBegin(EType type);
    void HashContinue(const void* data, int length);
    void HashEnd();

    // Hexadecimal text for the CRCs and the AES digest, the result itself for
    // the string hash and crypt; empty when there is no result of that type.
    QString GetString() const;
    // The CRC value; 0 for the other types or without a result.
    quint32 GetUlong() const;

private:
    class TImpl;
    QSharedDataPointer<TImpl> d;
};
