#include "ovra/crypto/blowfish/blowfish.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <string>
#include <vector>
#include <utility>

#include "tests/ovra/crypto/byte_text.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Blowfish;
using Ovra::Test::LogCapture;
using Ovra::Test::str;
using Ovra::Test::bytes;
using Ovra::Test::fromHex;

namespace {

std::string randomBytes(std::mt19937& rng, size_t n) {
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Textbook Blowfish from OpenSSL's legacy provider, the independent reference.
// The providers live in a library context of the helper's own: loading and
// unloading them in the process's default context would leave it without
// its default provider, and every later EVP_md5 of the process would fail.
class Reference {
public:
    Reference()
        : m_Context(OSSL_LIB_CTX_new()),
          m_Legacy(m_Context ? OSSL_PROVIDER_load(m_Context, "legacy") : nullptr),
          m_Default(m_Context ? OSSL_PROVIDER_load(m_Context, "default") : nullptr) {}
    ~Reference() {
        if (m_Legacy) OSSL_PROVIDER_unload(m_Legacy);
        if (m_Default) OSSL_PROVIDER_unload(m_Default);
        OSSL_LIB_CTX_free(m_Context);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    bool available() const { return m_Legacy != nullptr; }

    std::string crypt(const char* name, const std::string& key, const std::string& iv,
                      const std::string& data, bool encrypt) const {
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(m_Context, name, nullptr);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        std::string out(data.size() + 16, '\0');
        int n = 0, tail = 0;
        const auto* k = reinterpret_cast<const unsigned char*>(key.data());
        const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
        auto* o = reinterpret_cast<unsigned char*>(&out[0]);
        EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt);
        EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size()));
        EVP_CipherInit_ex(ctx, nullptr, nullptr, k, iv.empty() ? nullptr : v, encrypt);
        EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size()));
        EVP_CipherFinal_ex(ctx, o + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
        out.resize(static_cast<size_t>(n + tail));
        return out;
    }

private:
    OSSL_LIB_CTX* m_Context;
    OSSL_PROVIDER* m_Legacy;
    OSSL_PROVIDER* m_Default;
};

// The key words the credential format forms: first byte of a group unsigned,
// the other three sign-extended; written out as a 72-byte textbook key.
std::string equivalentKey(const std::string& key) {
    std::string out;
    size_t j = 0;
    for (int i = 0; i < 18; ++i) {
        unsigned int w = static_cast<unsigned char>(key[j++ % key.size()]);
        for (int b = 0; b < 3; ++b) {
            const int sb = static_cast<signed char>(key[j++ % key.size()]);
            w = (w << 8) | static_cast<unsigned int>(sb);
        }
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(w >> s);
    }
    return out;
}

Blowfish cipher(const std::string& key, Blowfish::Mode mode) {
    Blowfish bf;
    EXPECT_TRUE(bf.Initialize(bytes(key), mode));
    return bf;
}

std::string encryptBlock(const Blowfish& bf, const std::string& block) {
    unsigned left = 0, right = 0;
    for (int i = 0; i < 4; ++i) {
        left = left << 8 | static_cast<unsigned char>(block[i]);
        right = right << 8 | static_cast<unsigned char>(block[4 + i]);
    }
    bf.Encrypt(&left, &right);
    std::string out;
    for (unsigned w : {left, right}) {
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(w >> s);
    }
    return out;
}

}  // namespace

// The reference helper shares the process with every other crypto case:
// once it is gone, the process's own OpenSSL still has its default digests.
TEST(Blowfish, TheReferenceLeavesTheProcesssOpenSslAsItFoundIt) {
    { Reference reference; }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ASSERT_EQ(1, EVP_Digest("abc", 3, digest, &length, EVP_md5(), nullptr));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72",
              Ovra::Test::hex(std::string(reinterpret_cast<char*>(digest), length)));
}

TEST(Blowfish, PublishedVectorsForKeysWithoutHighTrailingBytes) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    };
    Reference reference;
    for (const Case& c : cases) {
        const Blowfish bf = cipher(fromHex(c.key), Blowfish::ECB);
        EXPECT_EQ(encryptBlock(bf, fromHex(c.plain)), fromHex(c.cipher)) << c.key;
        // ECB: the first output block.
        EXPECT_EQ(str(bf.Encrypt(bytes(fromHex(c.plain)))).substr(0, 8), fromHex(c.cipher));
        if (reference.available()) {
            EXPECT_EQ(reference.crypt("BF-ECB", fromHex(c.key), "", fromHex(c.plain), true)
                          .substr(0, 8),
                      fromHex(c.cipher));
        }
    }
    // Keys whose bytes 2 to 4 of every group are below 0x80 keep the textbook
    // schedule, whatever their first bytes.
    ASSERT_TRUE(reference.available());
    std::mt19937 rng(11);
    for (size_t length : {1u, 4u, 5u, 8u, 16u, 56u, 72u}) {
        std::string key = randomBytes(rng, length);
        for (size_t i = 0; i < length; ++i) {
            if (length % 4 == 0 && i % 4 != 0) key[i] &= 0x7F;
            if (length % 4 != 0) key[i] &= 0x7F;
        }
        const std::string plain = randomBytes(rng, 40);
        EXPECT_EQ(str(cipher(key, Blowfish::ECB).Encrypt(bytes(plain))),
                  reference.crypt("BF-ECB", key, "", plain, true))
            << length;
    }
}

TEST(Blowfish, HighBytesFormKeyWordsTheCredentialWay) {
    Reference reference;
    ASSERT_TRUE(reference.available());
    const std::string plain = fromHex("0123456789abcdeffedcba9876543210");

    // Sign extension of 0xFF bytes changes nothing: the all-0xFF key keeps
    // its published vector. A key with mixed high bytes differs.
    const Blowfish ff = cipher(fromHex("ffffffffffffffff"), Blowfish::ECB);
    EXPECT_EQ(encryptBlock(ff, fromHex("ffffffffffffffff")), fromHex("51866fd5b85ecb8a"));
    const std::string mixed = fromHex("0123456789abcdef");
    EXPECT_NE(str(cipher(mixed, Blowfish::ECB).Encrypt(bytes(plain))),
              reference.crypt("BF-ECB", mixed, "", plain, true));

    // A fourth byte of 0x80 or more sets the upper 24 bits: 01 02 03 80 forms
    // the word ffffff80. A second byte of 0x80 or more loses the first byte:
    // 01 80 02 03 forms ff800203. A four-byte textbook key repeats its word.
    EXPECT_EQ(str(cipher(fromHex("01020380"), Blowfish::ECB).Encrypt(bytes(plain))),
              reference.crypt("BF-ECB", fromHex("ffffff80"), "", plain, true));
    EXPECT_EQ(str(cipher(fromHex("01800203"), Blowfish::ECB).Encrypt(bytes(plain))),
              reference.crypt("BF-ECB", fromHex("ff800203"), "", plain, true));
    EXPECT_NE(str(cipher(fromHex("01800203"), Blowfish::ECB).Encrypt(bytes(plain))),
              reference.crypt("BF-ECB", fromHex("01800203"), "", plain, true));

    // Any key, any length: the same as textbook Blowfish over the formed words.
    std::mt19937 rng(5);
    for (size_t length : {1u, 3u, 7u, 8u, 13u, 56u, 71u, 72u, 100u}) {
        const std::string key = randomBytes(rng, length);
        EXPECT_EQ(str(cipher(key, Blowfish::ECB).Encrypt(bytes(plain))),
                  reference.crypt("BF-ECB", equivalentKey(key), "", plain, true))
            << length;
    }
    // Only the first 72 bytes count.
    const std::string key = randomBytes(rng, 72);
    EXPECT_EQ(str(cipher(key, Blowfish::ECB).Encrypt(bytes(plain))),
              str(cipher(key + "tail", Blowfish::ECB).Encrypt(bytes(plain))));
}

TEST(Blowfish, ZeroIvModesMatchTextbookCbcAndCfb) {
    Reference reference;
    ASSERT_TRUE(reference.available());
    std::mt19937 rng(3);
    const std::string key = equivalentKey("credential key");
    const std::string zeroIv(8, '\0');
    for (size_t length : {1u, 7u, 8u, 9u, 13u, 64u, 100u}) {
        const std::string plain = randomBytes(rng, length);
        EXPECT_EQ(str(cipher(key, Blowfish::ECB).Encrypt(bytes(plain))),
                  reference.crypt("BF-ECB", key, "", plain, true));
        EXPECT_EQ(str(cipher(key, Blowfish::CBC).Encrypt(bytes(plain))),
                  reference.crypt("BF-CBC", key, zeroIv, plain, true));
        EXPECT_EQ(str(cipher(key, Blowfish::CFB).Encrypt(bytes(plain))),
                  reference.crypt("BF-CFB", key, zeroIv, plain, true));
    }
}

TEST(Blowfish, IvWordsAreFormedFromSignedBytesShiftedRight) {
    struct Case {
        const char* iv;
        unsigned left;
        unsigned right;
    };
    const Case cases[] = {
        {"0000000000000000", 0u, 0u},
        {"0102030405060708", 4u, 8u},
        {"8000000500000005", 4u, 5u},           // one high byte among the first three
        {"0080000500008005", 4u, 4u},
        {"0000008580800005", 0xFFFFFF85u, 3u},  // high last byte: negative
        {"8080808580808080", 0xFFFFFF82u, 0xFFFFFF7Du},
    };
    Blowfish bf = cipher("key words", Blowfish::CBC);
    for (const Case& c : cases) {
        ASSERT_TRUE(bf.setIV(bytes(fromHex(c.iv))));
        EXPECT_EQ(str(bf.IV()), fromHex(c.iv));
        // CBC of one zero block encrypts the IV words themselves.
        unsigned left = c.left, right = c.right;
        bf.Encrypt(&left, &right);
        const std::string first = str(bf.Encrypt(bytes(std::string(8, '\0')))).substr(0, 8);
        std::string expected;
        for (unsigned w : {left, right}) {
            for (int s = 24; s >= 0; s -= 8) expected += static_cast<char>(w >> s);
        }
        EXPECT_EQ(first, expected) << c.iv;
    }
}

TEST(Blowfish, OutputLengthsAndPadding) {
    const Blowfish ecb = cipher("padding key", Blowfish::ECB);
    const Blowfish cbc = cipher("padding key", Blowfish::CBC);
    for (const Blowfish* bf : {&ecb, &cbc}) {
        EXPECT_EQ(bf->Encrypt(bytes("12345678")).Length(), 16u);
        EXPECT_EQ(bf->Encrypt(bytes("1")).Length(), 8u);
        EXPECT_TRUE(bf->Encrypt(Bytes()).isNull());
        EXPECT_TRUE(bf->Encrypt(Bytes("", -1)).isNull());
        EXPECT_TRUE(bf->Decrypt(Bytes("", -1)).isNull());
    }
    // The second block of eight plain bytes is eight bytes of value 8; one
    // byte is followed by seven of value 7.
    const std::string eight = str(ecb.Encrypt(bytes("12345678")));
    unsigned left = 0, right = 0;
    for (int i = 0; i < 4; ++i) {
        left = left << 8 | static_cast<unsigned char>(eight[8 + i]);
        right = right << 8 | static_cast<unsigned char>(eight[12 + i]);
    }
    ecb.Decrypt(&left, &right);
    EXPECT_EQ(left, 0x08080808u);
    EXPECT_EQ(right, 0x08080808u);
    EXPECT_EQ(str(ecb.Encrypt(bytes("A"))), encryptBlock(ecb, std::string("A\7\7\7\7\7\7\7", 8)));
}

TEST(Blowfish, CfbKeepsTheLengthAndRoundTrips) {
    Blowfish bf = cipher("stream key", Blowfish::CFB);
    ASSERT_TRUE(bf.setIV(bytes("\x91\x12\xa3\x34\xc5\x56\xe7\x78")));
    const std::string plain = "thirteen byte";
    const Bytes sealed = bf.Encrypt(bytes(plain));
    ASSERT_EQ(sealed.Length(), 13u);
    EXPECT_EQ(str(bf.Decrypt(sealed)), plain);
    // The first block does not depend on the last five bytes.
    EXPECT_EQ(str(bf.Encrypt(bytes("thirteen-----"))).substr(0, 8), str(sealed).substr(0, 8));
    EXPECT_NE(str(bf.Encrypt(bytes("thirteen-----"))), str(sealed));
}

TEST(Blowfish, DecryptReversesEncryptInEveryModeAndIv) {
    std::mt19937 rng(9);
    const std::vector<std::string> ivs = {"", "A", "ABC", "\xff\x80\x7f\x00\x01\x81\xfe\x02",
                                          "longer than eight bytes"};
    for (Blowfish::Mode mode : {Blowfish::ECB, Blowfish::CBC, Blowfish::CFB}) {
        Blowfish bf = cipher(randomBytes(rng, 56), mode);
        for (const std::string& iv : ivs) {
            if (!iv.empty()) {
                ASSERT_TRUE(bf.setIV(bytes(iv)));
            }
            for (size_t length = 1; length <= 33; ++length) {
                const std::string plain = randomBytes(rng, length);
                EXPECT_EQ(str(bf.Decrypt(bf.Encrypt(bytes(plain)))), plain)
                    << mode << " " << length;
            }
        }
    }
}

TEST(Blowfish, IvHandling) {
    Blowfish uninitialised;
    EXPECT_EQ(str(uninitialised.IV()), std::string(8, '\0'));
    EXPECT_FALSE(uninitialised.setIV(bytes("12345678")));
    EXPECT_FALSE(uninitialised.randomIV());
    EXPECT_TRUE(uninitialised.Encrypt(bytes("data")).isNull());
    EXPECT_TRUE(uninitialised.Decrypt(bytes("12345678")).isNull());

    Blowfish bf = cipher("iv key", Blowfish::CBC);
    EXPECT_EQ(str(bf.IV()), std::string(8, '\0'));
    EXPECT_FALSE(bf.setIV(Bytes()));
    ASSERT_TRUE(bf.setIV(bytes("ABC")));
    EXPECT_EQ(str(bf.IV()), "ABCABCAB");
    ASSERT_TRUE(bf.setIV(bytes("0123456789")));
    EXPECT_EQ(str(bf.IV()), "01234567");

    ASSERT_TRUE(bf.randomIV());
    const std::string first = str(bf.IV());
    ASSERT_TRUE(bf.randomIV());
    EXPECT_NE(str(bf.IV()), first);

    // Copies share the schedule and the IV; a new Initialize starts at zero.
    Blowfish copy = bf;
    ASSERT_TRUE(copy.setIV(bytes("shared!!")));
    EXPECT_EQ(str(bf.IV()), "shared!!");
    ASSERT_TRUE(copy.Initialize(bytes("iv key"), Blowfish::CBC));
    EXPECT_EQ(str(copy.IV()), std::string(8, '\0'));
    EXPECT_EQ(str(bf.IV()), "shared!!");
}

TEST(Blowfish, CopiesOutliveTheOriginal) {
    Blowfish copy;
    std::string sealed;
    {
        Blowfish original = cipher("original", Blowfish::CFB);
        sealed = str(original.Encrypt(bytes("payload")));
        copy = original;
        Blowfish another(original);
        another = std::as_const(another);
        EXPECT_EQ(str(another.Decrypt(bytes(sealed))), "payload");
    }
    EXPECT_EQ(str(copy.Decrypt(bytes(sealed))), "payload");
}

TEST(Blowfish, RefusalsAndLogLines) {
    LogCapture capture;
    Blowfish bf = cipher("the key", Blowfish::ECB);
    const Bytes sealed = bf.Encrypt(bytes("kept"));

    // An empty key is refused; the schedule stays.
    EXPECT_FALSE(bf.Initialize(Bytes(), Blowfish::ECB));
    EXPECT_TRUE(capture.contains("Key is empty"));
    EXPECT_EQ(str(bf.Decrypt(sealed)), "kept");

    EXPECT_TRUE(bf.Decrypt(bytes("1234567")).isNull());
    EXPECT_TRUE(capture.contains("Blowfish ECB data must be multiple of 8 bytes in length"));
    Blowfish cbc = cipher("the key", Blowfish::CBC);
    EXPECT_TRUE(cbc.Decrypt(bytes("123456789")).isNull());
    EXPECT_TRUE(capture.contains("Blowfish CBC decryption requires multiple of 8 length"));

    Blowfish other = cipher("the key", static_cast<Blowfish::Mode>(3));
    EXPECT_TRUE(other.Encrypt(bytes("data")).isNull());
    EXPECT_TRUE(other.Decrypt(sealed).isNull());

    for (const std::string& line : capture.messages()) {
        EXPECT_EQ(line.find("the key"), std::string::npos) << line;
    }
}

TEST(Blowfish, PaddingOutsideOneToEightIsRefused) {
    const Blowfish bf = cipher("padding check", Blowfish::ECB);
    struct Case {
        std::string block;
        const char* plain;
    };
    const Case cases[] = {
        {std::string("ABCDE\3\3\3", 8), "ABCDE"},
        {std::string("\x08\x08\x08\x08\x08\x08\x08\x08", 8), ""},
        {std::string("ABCDEFG\0", 8), nullptr},
        {std::string("ABCDEFG\x09", 8), nullptr},
        {std::string("ABCDEFG\xff", 8), nullptr},
    };
    for (const Case& c : cases) {
        const Bytes plain = bf.Decrypt(bytes(encryptBlock(bf, c.block)));
        if (c.plain) {
            EXPECT_FALSE(plain.isNull());
            EXPECT_EQ(str(plain), c.plain);
        } else {
            EXPECT_TRUE(plain.isNull()) << str(plain);
        }
    }

    LogCapture capture;
    Bytes odd = bytes("abc\2\2");
    EXPECT_TRUE(Blowfish::Padder::stripPadding(odd));
    EXPECT_EQ(str(odd), "abc");
    EXPECT_TRUE(capture.contains("Assertion 'e > 0 && e % 8 == 0' failed: \"Bug\""));
}
