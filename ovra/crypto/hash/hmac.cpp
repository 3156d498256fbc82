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

// H(outer pad | H(inner pad | message)), from the hashes of the two pads.
template <class Hash>
Bytes keyedDigest(const Hash& innerStart, const Hash& outerStart, const Bytes& message) {
    Hash inner = innerStart;
    inner.Consume(message);
    Hash outer = outerStart;
    outer.Consume(inner.Hash(true));
    return outer.Hash(true);
}

template <class Hash>
void hashPads(Hash& inner, Hash& outer, const unsigned char* innerPad,
              const unsigned char* outerPad, unsigned long length) {
    inner.Reset();
    inner.Consume(reinterpret_cast<const char*>(innerPad), length);
    outer.Reset();
    outer.Consume(reinterpret_cast<const char*>(outerPad), length);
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
    keyPads();
    m_Initialized = true;
    Reset();
    return true;
}

void Hmac::keyPads() {
    unsigned char inner[kBlockLength];
    unsigned char outer[kBlockLength];
    std::memset(inner, 0x36, sizeof inner);
    std::memset(outer, 0x5C, sizeof outer);
    for (unsigned long i = 0; i < m_Key.Length(); ++i) {
        inner[i] ^= static_cast<unsigned char>(m_Key[i]);
        outer[i] ^= static_cast<unsigned char>(m_Key[i]);
    }
    if (m_Type == HMAC_MD5)
        hashPads(m_Md5Inner, m_Md5Outer, inner, outer, kBlockLength);
    else
        hashPads(m_Sha1Inner, m_Sha1Outer, inner, outer, kBlockLength);
    std::memset(inner, 0, sizeof inner);
    std::memset(outer, 0, sizeof outer);
}

void Hmac::Reset() {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    m_Data.setNull();
    m_Dirty = true;
}

void Hmac::Consume(const char* data, unsigned long length) {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    // Caller memory is copied: the data outlives the call.
    m_Data.Append(data, length);
    m_Dirty = true;
}

void Hmac::Consume(const Bytes& data) {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    // The first piece is shared rather than copied; appending detaches.
    if (m_Data.isNull())
        m_Data = data;
    else
        m_Data << data;
    m_Dirty = true;
}

Bytes Hmac::Hash(bool raw) {
    OVRA_ASSERT(m_Initialized, "Hmac is not initialized!");
    if (!m_Initialized) return Bytes();
    if (m_Dirty) {
        m_RawResult = m_Type == HMAC_MD5 ? keyedDigest(m_Md5Inner, m_Md5Outer, m_Data)
                                         : keyedDigest(m_Sha1Inner, m_Sha1Outer, m_Data);
        m_Dirty = false;
    }
    return raw ? m_RawResult : Internal::toHex(m_RawResult);
}

}  // namespace Crypto
}  // namespace Ovra
