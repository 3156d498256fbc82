#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "ovra/core/cpu.h"
#include "ovra/crypto/hash/hmac.h"
#include "ovra/crypto/md5.h"
#include "ovra/crypto/sha1.h"
#include "tests/ovra/crypto/byte_text.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Hmac;
using Ovra::Test::LogCapture;
using Ovra::Test::str;
using Ovra::Test::bytes;
using Ovra::Test::hex;
using Ovra::Test::fromHex;

namespace {

std::string openssl(const EVP_MD* md, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), out, &n, md, nullptr);
    return hex(std::string(reinterpret_cast<char*>(out), n));
}

template <class Hash>
std::string hashInPieces(const std::string& data, const std::vector<size_t>& pieces) {
    Hash hash;
    size_t at = 0;
    for (size_t piece : pieces) {
        hash.Consume(data.data() + at, piece);
        at += piece;
    }
    hash.Consume(data.data() + at, data.size() - at);
    return str(hash.Hash(false));
}

struct Vector {
    std::string message;
    const char* md5;
    const char* sha1;
};

const std::string kMillionA(1000000, 'a');

// RFC 1321 appendix A.5 and FIPS 180-1 appendices A and B (plus the empty
// message for SHA-1).
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
     "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
     "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f", "761c457bf73b14d27e9e9265c46f4b4dda11f940"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {kMillionA, "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

// Each case runs on the processor's SHA instructions (where it has them) and
// on the portable code.
class DigestPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Ovra::Core::Cpu::forcePortable(GetParam()); }
    void TearDown() override { Ovra::Core::Cpu::forcePortable(false); }
};

std::string pathName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Portable" : "Processor";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, DigestPaths, ::testing::Bool(), pathName);

TEST_P(DigestPaths, PublishedVectorsAtOnce) {
    for (const Vector& v : kVectors) {
        Ovra::Crypto::MD5 md5;
        md5.Consume(bytes(v.message));
        EXPECT_EQ(str(md5.Hash(false)), v.md5) << v.message.substr(0, 20);
        EXPECT_EQ(hex(str(md5.Hash(true))), v.md5);

        Ovra::Crypto::SHA1 sha1;
        sha1.Consume(bytes(v.message));
        EXPECT_EQ(str(sha1.Hash(false)), v.sha1) << v.message.substr(0, 20);
        // The raw form is the text's bytes in the same order.
        EXPECT_EQ(hex(str(sha1.Hash(true))), v.sha1);
    }
}

TEST_P(DigestPaths, PiecesThatStraddleBlocksGiveTheSameDigest) {
    std::mt19937 rng(7);
    std::string data(1000, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    const std::vector<std::vector<size_t>> cuts = {
        {1}, {63}, {64}, {65}, {1, 62, 1}, {55, 1, 8}, {56}, {127, 2}, {3, 5, 7, 11, 13, 17, 19, 23},
    };
    for (size_t length : {0ul, 55ul, 56ul, 63ul, 64ul, 65ul, 119ul, 120ul, 1000ul}) {
        const std::string message = data.substr(0, length);
        const std::string md5 = openssl(EVP_md5(), message);
        const std::string sha1 = openssl(EVP_sha1(), message);
        for (const auto& cut : cuts) {
            size_t total = 0;
            std::vector<size_t> pieces;
            for (size_t piece : cut) {
                if (total + piece > length) break;
                pieces.push_back(piece);
                total += piece;
            }
            EXPECT_EQ(hashInPieces<Ovra::Crypto::MD5>(message, pieces), md5) << length;
            EXPECT_EQ(hashInPieces<Ovra::Crypto::SHA1>(message, pieces), sha1) << length;
        }
    }
    // Byte by byte through a million bytes.
    Ovra::Crypto::MD5 md5;
    Ovra::Crypto::SHA1 sha1;
    for (char c : kMillionA) {
        md5.Consume(&c, 1);
        sha1.Consume(&c, 1);
    }
    EXPECT_EQ(str(md5.Hash(false)), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(str(sha1.Hash(false)), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Digests, HashTwiceAndReset) {
    Ovra::Crypto::MD5 md5;
    md5.Consume("abc", 3);
    const Bytes first = md5.Hash(false);
    EXPECT_EQ(md5.Hash(false), first);
    md5.Reset();
    md5.Consume("a", 1);
    EXPECT_EQ(str(md5.Hash(false)), "0cc175b9c0f1b6a831c399e269772661");

    Ovra::Crypto::SHA1 sha1;
    sha1.Consume("abc", 3);
    EXPECT_EQ(sha1.Hash(false), sha1.Hash(false));
    sha1.Reset();
    sha1.Consume("a", 1);
    EXPECT_EQ(str(sha1.Hash(false)), "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8");
}

TEST(Digests, Sha1EngineCorruptsOnInputAfterResult) {
    Ovra::Crypto::Internal::SHA1 engine;
    engine << "ab" << 'c';
    unsigned digest[5] = {};
    ASSERT_TRUE(engine.Result(digest));
    EXPECT_EQ(digest[0], 0xa9993e36u);
    EXPECT_EQ(digest[4], 0x9cd0d89du);
    unsigned again[5] = {};
    ASSERT_TRUE(engine.Result(again));
    EXPECT_EQ(again[4], digest[4]);

    engine.Input('x');
    unsigned untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(engine.Result(untouched));
    EXPECT_EQ(untouched[0], 1u);

    // A corrupted wrapper hands out no digest.
    Ovra::Crypto::SHA1 sha1;
    sha1.Hash(false);
    sha1.Consume("x", 1);
    EXPECT_TRUE(sha1.Hash(false).isNull());
}

namespace {

struct HmacCase {
    std::string key;
    std::string data;
    const char* md5;
    const char* sha1;
};

// RFC 2202 sections 2 and 3.
std::vector<HmacCase> rfc2202() {
    return {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d", nullptr},
        {std::string(20, '\x0b'), "Hi There", nullptr, "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6",
         nullptr},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), nullptr,
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "697eaf0aca3a3aea3a75164746ffaa79", "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c",
         nullptr},
        {std::string(20, '\x0c'), "Test With Truncation", nullptr,
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd", "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
}

std::string hmac(Hmac::HmacHashType type, const std::string& key, const std::string& data,
                 bool raw) {
    Hmac h;
    EXPECT_TRUE(h.Initialize(type, bytes(key)));
    h.Consume(data.data(), data.size());
    return str(h.Hash(raw));
}

}  // namespace

TEST_P(DigestPaths, HmacRfc2202Vectors) {
    for (const HmacCase& c : rfc2202()) {
        if (c.md5) {
            EXPECT_EQ(hmac(Hmac::HMAC_MD5, c.key, c.data, false), c.md5) << c.data;
            EXPECT_EQ(hex(hmac(Hmac::HMAC_MD5, c.key, c.data, true)), c.md5);
        }
        if (c.sha1) {
            EXPECT_EQ(hmac(Hmac::HMAC_SHA1, c.key, c.data, false), c.sha1) << c.data;
            EXPECT_EQ(hex(hmac(Hmac::HMAC_SHA1, c.key, c.data, true)), c.sha1);
        }
    }
    // Any type other than 1 is SHA-1.
    EXPECT_EQ(hmac(static_cast<Hmac::HmacHashType>(7), "Jefe", "what do ya want for nothing?",
                   false),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(Hmac, LongKeyIsHashedFirstOnItsChannel) {
    LogCapture capture;
    Hmac h;
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_SHA1, bytes(std::string(80, '\xaa'))));
    bool found = false;
    for (const auto& line : capture.lines()) {
        if (line.message.find("AuthKey(80) is longer than BlockSize (64), Hashing...") !=
            std::string::npos) {
            found = true;
            EXPECT_EQ(line.logger, "HmacLogger");
            EXPECT_EQ(line.level, LogCapture::debug());
        }
    }
    EXPECT_TRUE(found);
}

TEST(Hmac, KeyChecks) {
    LogCapture capture;
    Hmac h;
    EXPECT_FALSE(h.Initialize(Hmac::HMAC_MD5, Bytes()));
    EXPECT_FALSE(h.Initialize(Hmac::HMAC_MD5, Bytes("", -1)));
    EXPECT_EQ(capture.count("Ovra::Crypto::Hmac Authentication key is empty!"), 2u);

    capture.clear();
    EXPECT_TRUE(h.Initialize(Hmac::HMAC_MD5, bytes("Jefe")));
    EXPECT_TRUE(capture.contains(
        "Ovra::Crypto::Hmac Auth key is shorter than the recommended minimum length"));
    h.Consume(bytes("what do ya want for nothing?"));
    EXPECT_EQ(str(h.Hash(false)), "750c783e6ab0b503eaa86e310a5db738");

    // A refused key leaves the earlier key and data in force.
    EXPECT_FALSE(h.Initialize(Hmac::HMAC_SHA1, Bytes()));
    EXPECT_EQ(str(h.Hash(false)), "750c783e6ab0b503eaa86e310a5db738");
}

TEST(Hmac, RecomputesOverAllDataAfterMoreInput) {
    Hmac h;
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_SHA1, bytes("Jefe")));
    h.Consume(bytes("what do ya "));
    const Bytes partial = h.Hash(true);
    EXPECT_EQ(str(h.Hash(false)), hex(str(partial)));
    h.Consume(bytes("want for nothing?"));
    EXPECT_EQ(str(h.Hash(false)), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    h.Reset();
    h.Consume(bytes("what do ya "));
    EXPECT_EQ(h.Hash(true), partial);
}

TEST(Hmac, ANewKeyOrTypeReplacesTheKeyedStart) {
    Hmac h;
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_SHA1, bytes("Jefe")));
    h.Consume(bytes("what do ya want for nothing?"));
    EXPECT_EQ(str(h.Hash(false)), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_MD5, bytes("Jefe")));
    h.Consume("what do ya want for nothing?", 28);
    EXPECT_EQ(str(h.Hash(false)), "750c783e6ab0b503eaa86e310a5db738");
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_SHA1, bytes(std::string(20, '\x0b'))));
    h.Consume(bytes("Hi There"));
    EXPECT_EQ(str(h.Hash(false)), "b617318655057264e28bc0b6fb378c8ef146be00");
}

TEST(Hmac, UninitialisedUseIsAnAssertion) {
    LogCapture capture;
    Hmac h;
    h.Consume("abc", 3);
    EXPECT_TRUE(h.Hash(false).isNull());
    EXPECT_EQ(capture.count("Assertion 'm_Initialized' failed: \"Hmac is not initialized!\""), 2u);
}

TEST(Hmac, SecretsNeverReachTheLog) {
    LogCapture capture;
    const std::string key = "secret-key-material-" + std::string(60, 'k');
    Hmac h;
    ASSERT_TRUE(h.Initialize(Hmac::HMAC_MD5, bytes(key)));
    h.Consume(bytes("payload-text"));
    const std::string result = str(h.Hash(false));
    for (const std::string& line : capture.messages()) {
        EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("payload-text"), std::string::npos) << line;
        EXPECT_EQ(line.find(result), std::string::npos) << line;
    }
}
