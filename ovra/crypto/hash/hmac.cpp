#include "ovra/crypto/hash/hmac.h"

#include <cstring>

#include "ovra/core/assert.h"
#include "ovra/crypto/hex.h"
#include "ovra/crypto/md5.h"
#include "ovra/crypto/sha1.h"

OVRA_LOG_SOURCE("ovra/crypto/hash/hmac")

namespace Ovra {
namespace Crypto {

namespace {

constexpr unsigned int kBlockLength = 64;

template <class Hash>
Bytes rawDigest(const Bytes& first, const Bytes& second) {
    Hash hash;
    hash.Consume(first);
    hash.Consume(second);
    return hash.Hash(true);
}

}  // namespace

Hmac::Hmac()
    : m_DigestLength(0),
      m_BlockLength(0),
      m_Type(HMAC_SHA1),
      m_Dirty(true),
      m_Initialized(false) {}

bool Hmac::Initialize(HmacHashType type, const Bytes& key) {
    if (key.isEmpty()) {
        OVRA_ERROR << "Ovra::Crypto::Hmac Authentication key is empty!";
        return false;
    }
    m_Type = type;
    m_DigestLength = type == HMAC_MD5 ? 16 : 20;
    m_BlockLength = kBlockLength;
    if (key.Length() < m_DigestLength) {
        OVRA_WARN << "Ovra::Crypto::Hmac Auth key is shorter than the recommended minimum length";
    }
    if (key.Length() > m_BlockLength) {
        OVRA_LOG_ON(::Ovra::Core::Logging::LevelDebug, "HmacLogger")
            << "AuthKey(" << key.Length() << ") is longer than BlockSize (" << m_BlockLength
            << "), Hashing...";
        m_Key = m_Type == HMAC_MD5 ? rawDigest<MD5>(key, Bytes()) : rawDigest<SHA1>(key, Bytes());
    } else {
        m_Key = key;
    }
    m_Initialized = true;
    Reset();
    return true;
}

void Hmac::Reset() {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    m_Data.setNull();
    m_Dirty = true;
}

void Hmac::Consume(const char* data, unsigned long length) {
    Consume(Bytes::Use(data, static_cast<int>(length)));
}

void Hmac::Consume(const Bytes& data) {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    m_Data << data;
    m_Dirty = true;
}

Bytes Hmac::digest(const Bytes& pad, const Bytes& message) const {
    return m_Type == HMAC_MD5 ? rawDigest<MD5>(pad, message) : rawDigest<SHA1>(pad, message);
}

Bytes Hmac::Hash(bool raw) {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    if (!m_Initialized) return Bytes();
    if (m_Dirty) {
        unsigned char inner[kBlockLength];
        unsigned char outer[kBlockLength];
        std::memset(inner, 0x36, sizeof inner);
        std::memset(outer, 0x5C, sizeof outer);
        for (unsigned long i = 0; i < m_Key.Length(); ++i) {
            inner[i] ^= static_cast<unsigned char>(m_Key[i]);
            outer[i] ^= static_cast<unsigned char>(m_Key[i]);
        }
        const Bytes innerHash = digest(Bytes::Use(reinterpret_cast<const char*>(inner), kBlockLength), m_Data);
        m_RawResult = digest(Bytes::Use(reinterpret_cast<const char*>(outer), kBlockLength), innerHash);
        std::memset(inner, 0, sizeof inner);
        std::memset(outer, 0, sizeof outer);
        m_Dirty = false;
    }
    return raw ? m_RawResult : Internal::toHex(m_RawResult);
}

}  // namespace Crypto
}  // namespace Ovra
