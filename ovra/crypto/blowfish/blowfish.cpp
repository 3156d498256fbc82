#include "ovra/crypto/blowfish/blowfish.h"

#include <cstring>

#include "ovra/core/assert.h"
#include "ovra/core/memory.h"
#include "ovra/crypto/blowfish/pi_tables.h"
#include "ovra/random/random.h"

OVRA_LOG_SOURCE("ovra/crypto/blowfish/blowfish")

namespace Ovra {
namespace Crypto {

namespace Internal {

// Shared between copies of a cipher; the last holder wipes it.
struct BlowfishSchedule {
    int refs;
    unsigned int P[18];
    unsigned int S[4][256];
    unsigned char iv[8];
};

}  // namespace Internal

namespace {

using Schedule = Internal::BlowfishSchedule;

// Zeroing that the optimiser may not drop before the memory is freed.
void wipe(void* p, size_t n) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    while (n--) *bytes++ = 0;
}

inline unsigned int F(const Schedule* s, unsigned int x) {
    return ((s->S[0][x >> 24] + s->S[1][(x >> 16) & 0xFF]) ^ s->S[2][(x >> 8) & 0xFF]) +
           s->S[3][x & 0xFF];
}

inline void encryptBlock(const Schedule* s, unsigned int& left, unsigned int& right) {
    unsigned int l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= s->P[i];
        r ^= F(s, l);
        r ^= s->P[i + 1];
        l ^= F(s, r);
    }
    left = r ^ s->P[17];
    right = l ^ s->P[16];
}

inline void decryptBlock(const Schedule* s, unsigned int& left, unsigned int& right) {
    unsigned int l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= s->P[i];
        r ^= F(s, l);
        r ^= s->P[i - 1];
        l ^= F(s, r);
    }
    left = r ^ s->P[0];
    right = l ^ s->P[1];
}

inline unsigned int load32be(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) << 24 | static_cast<unsigned int>(p[1]) << 16 |
           static_cast<unsigned int>(p[2]) << 8 | p[3];
}

inline void store32be(unsigned char* p, unsigned int v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Up to 8 bytes as two big-endian words, missing bytes taken as zero.
inline void loadChunk(const unsigned char* p, unsigned long n, unsigned int& left,
                      unsigned int& right) {
    if (n >= 8) {
        left = load32be(p);
        right = load32be(p + 4);
        return;
    }
    unsigned char block[8] = {};
    std::memcpy(block, p, n);
    left = load32be(block);
    right = load32be(block + 4);
}

inline void storeBlock(unsigned char* p, unsigned int left, unsigned int right) {
    store32be(p, left);
    store32be(p + 4, right);
}

// The stored credential format forms each IV word from signed bytes shifted
// right, so every byte but the last adds 0 or -1.
unsigned int ivWord(const unsigned char* iv) {
    unsigned int word = 0;
    for (int k = 0; k < 4; ++k) {
        const int value = static_cast<signed char>(iv[k]);
        word += static_cast<unsigned int>(value >> (24 - 8 * k));
    }
    return word;
}

// Output buffer handed over to a byte string, or null when it could not be
// allocated.
struct Output {
    explicit Output(unsigned long n)
        : data(static_cast<unsigned char*>(ovra_malloc(n ? n : 1))), length(n) {}
    ~Output() {
        if (data) ovra_free(data);
    }
    Bytes take(unsigned long n) {
        unsigned char* p = data;
        data = nullptr;
        return Bytes::Adopt(reinterpret_cast<char*>(p), static_cast<int>(n));
    }
    unsigned char* data;
    unsigned long length;
};

const unsigned char* bytesOf(const Bytes& data) {
    return reinterpret_cast<const unsigned char*>(data.Ptr());
}

// ECB (no IV) and CBC: the data and its padding, block by block.
Bytes encryptPadded(const Schedule* s, const Bytes& data, const unsigned* iv) {
    Output out(8 * (data.Length() / 8 + 1));
    if (!out.data) return Bytes();
    unsigned int chainLeft = iv ? iv[0] : 0, chainRight = iv ? iv[1] : 0;
    Blowfish::Padder padder(data);
    unsigned char block[8];
    for (unsigned char* o = out.data; !padder.Done(); o += 8) {
        for (unsigned char& b : block) b = static_cast<unsigned char>(padder.Char());
        unsigned int left = load32be(block) ^ chainLeft, right = load32be(block + 4) ^ chainRight;
        encryptBlock(s, left, right);
        storeBlock(o, left, right);
        if (iv) {
            chainLeft = left;
            chainRight = right;
        }
    }
    return out.take(out.length);
}

// ECB (no IV) and CBC of a multiple of 8 bytes, then the padding comes off.
Bytes decryptPadded(const Schedule* s, const Bytes& data, const unsigned* iv) {
    const unsigned long n = data.Length();
    Output out(n);
    if (!out.data) return Bytes();
    unsigned int chainLeft = iv ? iv[0] : 0, chainRight = iv ? iv[1] : 0;
    const unsigned char* in = bytesOf(data);
    for (unsigned long i = 0; i < n; i += 8) {
        const unsigned int cipherLeft = load32be(in + i), cipherRight = load32be(in + i + 4);
        unsigned int left = cipherLeft, right = cipherRight;
        decryptBlock(s, left, right);
        storeBlock(out.data + i, left ^ chainLeft, right ^ chainRight);
        if (iv) {
            chainLeft = cipherLeft;
            chainRight = cipherRight;
        }
    }
    Bytes plain = out.take(n);
    Blowfish::Padder::stripPadding(plain);
    return plain;
}

// 64-bit CFB, no padding: the register takes each cipher chunk.
Bytes cfb(const Schedule* s, const Bytes& data, const unsigned* iv, bool decrypt) {
    const unsigned long n = data.Length();
    Output out((n + 7) / 8 * 8);
    if (!out.data) return Bytes();
    unsigned int regLeft = iv[0], regRight = iv[1];
    const unsigned char* in = bytesOf(data);
    for (unsigned long i = 0; i < n; i += 8) {
        unsigned int left, right;
        loadChunk(in + i, n - i, left, right);
        encryptBlock(s, regLeft, regRight);
        storeBlock(out.data + i, regLeft ^ left, regRight ^ right);
        if (decrypt) {
            regLeft = left;
            regRight = right;
        } else {
            regLeft ^= left;
            regRight ^= right;
        }
    }
    return out.take(n);
}

}  // namespace

Blowfish::Padder::Padder(const Bytes& data)
    : m_Bytes(data.Ptr()),
      m_Length(static_cast<int>(data.Length())),
      m_Pos(0),
      m_Remaining(8 - static_cast<int>(data.Length() % 8)),
      m_Value(static_cast<unsigned char>(m_Remaining)),
      m_Done(false) {}

bool Blowfish::Padder::stripPadding(Bytes& data) {
    const unsigned long e = data.Length();
    OVRA_ASSERT(e > 0 && e % 8 == 0, "Bug");
    if (e == 0) return !data.isNull();
    const unsigned long n = static_cast<unsigned char>(data[e - 1]);
    if (n < 1 || n > 8 || n > e) {
        data.setNull();
        return false;
    }
    data.Remove(e - n, n);
    return true;
}

Blowfish::Blowfish() : m_Schedule(nullptr), m_Mode(CBC) {}

Blowfish::Blowfish(const Blowfish& other)
    : m_Schedule(other.m_Schedule), m_Key(other.m_Key), m_Mode(other.m_Mode) {
    if (m_Schedule) ++m_Schedule->refs;
}

Blowfish& Blowfish::operator=(const Blowfish& other) {
    if (this == &other) return *this;
    release();
    m_Schedule = other.m_Schedule;
    if (m_Schedule) ++m_Schedule->refs;
    m_Key = other.m_Key;
    m_Mode = other.m_Mode;
    return *this;
}

Blowfish::~Blowfish() { release(); }

void Blowfish::release() {
    if (m_Schedule && --m_Schedule->refs == 0) {
        wipe(m_Schedule, sizeof(Schedule));
        ovra_free(m_Schedule);
    }
    m_Schedule = nullptr;
}

bool Blowfish::Initialize(const Bytes& key, Mode mode) {
    m_Key = key;
    m_Mode = mode;
    if (key.isEmpty()) {
        OVRA_ERROR << "Key is empty";
        return false;
    }

    if (m_Schedule && m_Schedule->refs == 1) {
        wipe(m_Schedule, sizeof(Schedule));
    } else {
        release();
        m_Schedule = static_cast<Schedule*>(ovra_calloc(1, sizeof(Schedule)));
        if (!m_Schedule) return false;
    }
    Schedule* s = m_Schedule;
    s->refs = 1;
    std::memcpy(s->P, Internal::kBlowfishInitialP, sizeof s->P);
    std::memcpy(s->S, Internal::kBlowfishInitialS, sizeof s->S);

    // Key words: the first byte of each group of four is taken unsigned, the
    // other three sign-extended, as the stored credential files were keyed.
    const unsigned char* k = bytesOf(key);
    const unsigned long length = key.Length();
    unsigned long j = 0;
    for (int i = 0; i < 18; ++i) {
        unsigned int w = k[j];
        j = (j + 1) % length;
        for (int b = 0; b < 3; ++b) {
            w = (w << 8) | static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(k[j])));
            j = (j + 1) % length;
        }
        s->P[i] ^= w;
    }

    unsigned int left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        encryptBlock(s, left, right);
        s->P[i] = left;
        s->P[i + 1] = right;
    }
    for (auto& box : s->S) {
        for (int i = 0; i < 256; i += 2) {
            encryptBlock(s, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    return true;
}

void Blowfish::Encrypt(unsigned* left, unsigned* right) const {
    if (m_Schedule) encryptBlock(m_Schedule, *left, *right);
}

void Blowfish::Decrypt(unsigned* left, unsigned* right) const {
    if (m_Schedule) decryptBlock(m_Schedule, *left, *right);
}

void Blowfish::ivWords(unsigned* left, unsigned* right) const {
    *left = ivWord(m_Schedule->iv);
    *right = ivWord(m_Schedule->iv + 4);
}

Bytes Blowfish::Encrypt(const Bytes& data) const {
    switch (m_Mode) {
    case ECB: return Encrypt_ECB(data);
    case CBC: return Encrypt_CBC(data);
    case CFB: return Encrypt_CFB(data);
    }
    return Bytes();
}

Bytes Blowfish::Decrypt(const Bytes& data) const {
    switch (m_Mode) {
    case ECB: return Decrypt_ECB(data);
    case CBC: return Decrypt_CBC(data);
    case CFB: return Decrypt_CFB(data);
    }
    return Bytes();
}

Bytes Blowfish::Encrypt_ECB(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    return encryptPadded(m_Schedule, data, nullptr);
}

Bytes Blowfish::Encrypt_CBC(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    unsigned iv[2];
    ivWords(&iv[0], &iv[1]);
    return encryptPadded(m_Schedule, data, iv);
}

Bytes Blowfish::Encrypt_CFB(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    unsigned iv[2];
    ivWords(&iv[0], &iv[1]);
    return cfb(m_Schedule, data, iv, false);
}

Bytes Blowfish::Decrypt_ECB(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    if (data.Length() % 8) {
        OVRA_ERROR << "Blowfish ECB data must be multiple of 8 bytes in length";
        return Bytes();
    }
    return decryptPadded(m_Schedule, data, nullptr);
}

Bytes Blowfish::Decrypt_CBC(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    if (data.Length() % 8) {
        OVRA_ERROR << "Blowfish CBC decryption requires multiple of 8 length";
        return Bytes();
    }
    unsigned iv[2];
    ivWords(&iv[0], &iv[1]);
    return decryptPadded(m_Schedule, data, iv);
}

Bytes Blowfish::Decrypt_CFB(const Bytes& data) const {
    if (!m_Schedule || data.isEmpty()) return Bytes();
    unsigned iv[2];
    ivWords(&iv[0], &iv[1]);
    return cfb(m_Schedule, data, iv, true);
}

bool Blowfish::setIV(const Bytes& iv) {
    if (!m_Schedule || iv.isEmpty()) return false;
    for (unsigned long k = 0; k < 8; ++k) {
        m_Schedule->iv[k] = static_cast<unsigned char>(iv[k % iv.Length()]);
    }
    return true;
}

Bytes Blowfish::IV() const {
    static const unsigned char zeros[8] = {};
    return Bytes(m_Schedule ? m_Schedule->iv : zeros, 8);
}

bool Blowfish::randomIV() {
    if (!m_Schedule) return false;
    for (int half = 0; half < 2; ++half) {
        const unsigned int value = Random::Source::Next();
        for (int k = 0; k < 4; ++k) {
            m_Schedule->iv[4 * half + k] = static_cast<unsigned char>(value >> (8 * k));
        }
    }
    return true;
}

}  // namespace Crypto
}  // namespace Ovra
