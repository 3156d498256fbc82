#pragma once

#include "ovra/crypto/md5.h"
#include "ovra/crypto/sha1.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {

// Keyed hash (RFC 2104) over MD5 or SHA-1. All input since the last Reset()
// is kept, so Hash() can be asked again after more Consume() calls.
class Hmac {
public:
    // 1 selects MD5; every other value selects SHA-1.
    enum HmacHashType : int { HMAC_SHA1 = 0, HMAC_MD5 = 1 };

    Hmac();

    // False for a null or empty key, which leaves the previous state in force.
    bool Initialize(HmacHashType type, const Bytes& key);
    void Reset();
    // Caller memory is copied into the data; a Bytes is shared while it is
    // the only piece.
    void Consume(const char* data, unsigned long length);
    void Consume(const Bytes& data);
    // The raw HMAC (16 or 20 bytes) or its lowercase hexadecimal text.
    Bytes Hash(bool raw);

private:
    void keyPads();

    unsigned int m_DigestLength;
    unsigned int m_BlockLength;
    Bytes m_RawResult;
    Bytes m_Data;
    HmacHashType m_Type;
    Bytes m_Key;
    bool m_Dirty;
    bool m_Initialized;
    // The hashes of the key's inner and outer pads, made once per key: each
    // message's two hashes start from copies of them.
    MD5 m_Md5Inner, m_Md5Outer;
    SHA1 m_Sha1Inner, m_Sha1Outer;
};

}  // namespace Crypto
}  // namespace Ovra
