/*
 * Checks the AES block cipher against published vectors and against OpenSSL, and checks what it
 * does with refused, missing or removed keys. The parameterised cases run twice, with the portable
 * code forced and without, through a static switch set before and reset after each. The cipher
 * works in place, so these cases encrypt a buffer, compare it, then decrypt the same buffer and
 * expect the plain text back. The other cases cover the forms of key and the message logged when
 * there is none.
 */
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/CpuFeatures.h"

#include "tests/support/qt_message_capture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <random>
#include <string>

namespace {

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Hexadecimal text throughout. plain and cipher are compared with the output of toHex, which is
// lower case, so they must be lower case too.
struct TVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 appendix C, then the ECB examples of SP 800-38A (F.1.1, F.1.3, F.1.5).
const TVector kVectors[] = {
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a",
     "3ad77bb40d7a3660a89ecaf32466ef97"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "ae2d8a571e03ac9c9eb76fac45af8e51",
     "f5d3d58503b9699de785895a96fdbaaf"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "30c81c46a35ce411e5fbc1191a0a52ef",
     "43b1cd7f598ece23881b00e3ed030688"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "f69f2445df4f9b17ad2b417be66c3710",
     "7b0c785e27e8ad3f8223207104725dd4"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "6bc1bee22e409f96e93d7e117393172a",
     "bd334f1d6e45f25ff712a214571fa5cc"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "ae2d8a571e03ac9c9eb76fac45af8e51",
     "974104846d0ad3ad7734ecb3ecee4eef"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "30c81c46a35ce411e5fbc1191a0a52ef",
     "ef7afd2270e2e60adce0ba2face6444e"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "f69f2445df4f9b17ad2b417be66c3710",
     "9a4b41ba738d6c72fb16691603c18e0e"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172a", "f3eed1bdb5d2a03c064b5a7e3db181f8"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "ae2d8a571e03ac9c9eb76fac45af8e51", "591ccb10d410ed26dc5ba74a31362870"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "30c81c46a35ce411e5fbc1191a0a52ef", "b6ed21b99ca6f4f9f153e7b1beafed1d"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f69f2445df4f9b17ad2b417be66c3710", "23304b7a39f9f3ff067d8d8f9e24ecc7"},
};

// Each case runs on the processor's AES instructions (where it has them) and
// on the portable code.
class TAesCipherPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { TCpuFeatures::ForcePortable(GetParam()); }
    // The switch outlives the case, so without this a forced portable path would carry over into
    // the cases that follow, in other suites too.
    void TearDown() override { TCpuFeatures::ForcePortable(false); }
};

// Bool() gives false and true, which become the suffixes Processor and Portable. On a processor
// without AES instructions both run the portable code.
INSTANTIATE_TEST_SUITE_P(Paths, TAesCipherPaths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Portable" : "Processor");
                         });

TEST_P(TAesCipherPaths, PublishedVectorsEncryptAndDecrypt) {
    for (const TVector& v : kVectors) {
        SCOPED_TRACE(v.key);
        TAesCipher cipher;
        ASSERT_TRUE(cipher.SetKey(Hex(v.key)));
        QByteArray block = Hex(v.plain);
        EXPECT_TRUE(cipher.Encrypt(block.data()));
        EXPECT_EQ(block.toHex(), QByteArray(v.cipher));
        EXPECT_TRUE(cipher.Decrypt(block.data()));
        EXPECT_EQ(block.toHex(), QByteArray(v.plain));
    }
}

// Reference result for whole blocks. A key that is neither 16 nor 24 bytes is taken as 32, and the
// input must be a multiple of 16 bytes, as no final call follows to deal with a rest.
QByteArray OpenSslEcb(const QByteArray& key, const QByteArray& block, bool encrypt) {
    const EVP_CIPHER* type = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, type, nullptr, reinterpret_cast<const uchar*>(key.constData()), nullptr,
                      encrypt ? 1 : 0);
    // With padding on, decryption would hold back the last block until a final call; with it off,
    // the single update delivers as many bytes as it was given.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(block.size(), '\0');
    int written = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<uchar*>(out.data()), &written,
                     reinterpret_cast<const uchar*>(block.constData()), block.size());
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

TEST_P(TAesCipherPaths, AgreesWithOpenSslOnRandomKeysAndBlocks) {
    // The fixed seed gives the same keys and blocks in every run and on both paths, so a failure
    // can be repeated.
    std::mt19937 random(20240611);
    auto bytes = [&](int n) {
        QByteArray out(n, '\0');
        for (char& c : out) c = char(random());
        return out;
    };
    for (int keySize : {16, 24, 32}) {
        for (int i = 0; i < 50; ++i) {
            const QByteArray key = bytes(keySize);
            const QByteArray plain = bytes(16);
            TAesCipher cipher;
            ASSERT_TRUE(cipher.SetKey(key));
            QByteArray block = plain;
            cipher.Encrypt(block.data());
            ASSERT_EQ(block.toHex(), OpenSslEcb(key, plain, true).toHex()) << key.toHex().data();
            ASSERT_EQ(OpenSslEcb(key, block, false), plain);
            // block was just shown to equal OpenSSL's cipher text, so a mismatch after this points
            // at Decrypt.
            cipher.Decrypt(block.data());
            ASSERT_EQ(block, plain);
        }
    }
}

// Runs of blocks around the eight that go through at once: every block
// must come out as OpenSSL's ECB gives it, and back.
TEST_P(TAesCipherPaths, RunsOfBlocksAgreeWithOpenSslEcb) {
    std::mt19937 random(20251218);
    auto bytes = [&](int n) {
        QByteArray out(n, '\0');
        for (char& c : out) c = char(random());
        return out;
    };
    for (int keySize : {16, 24, 32}) {
        const QByteArray key = bytes(keySize);
        TAesCipher cipher;
        ASSERT_TRUE(cipher.SetKey(key));
        // With groups of eight, 7 is all remainder, 8 one full group, 9 a group and one block, 17
        // two groups and one, 33 four groups and one. One key serves all these counts, so a call
        // that disturbed the key would show in the next.
        for (int count : {1, 2, 7, 8, 9, 15, 16, 17, 33}) {
            const QByteArray plain = bytes(16 * count);
            QByteArray run = plain;
            ASSERT_TRUE(cipher.Encrypt(run.data(), count));
            ASSERT_EQ(run.toHex(), OpenSslEcb(key, plain, true).toHex()) << keySize << " x" << count;
            ASSERT_TRUE(cipher.Decrypt(run.data(), count));
            ASSERT_EQ(run, plain) << keySize << " x" << count;
        }
    }
}

TEST(TAesCipher, HexKeyTextInEitherCase) {
    const QString upper = QStringLiteral("2B7E151628AED2A6ABF7158809CF4F3C");
    for (const QString& text : {upper, upper.toLower()}) {
        TAesCipher cipher;
        // The 32 digits give a 16-byte key, that of the fourth entry in kVectors; the block and
        // the expected result are that entry's too.
        ASSERT_TRUE(cipher.SetKey(text));
        QByteArray block = Hex("6bc1bee22e409f96e93d7e117393172a");
        cipher.Encrypt(block.data());
        EXPECT_EQ(block.toHex(), QByteArray("3ad77bb40d7a3660a89ecaf32466ef97"));
    }
}

// A valid key is set first each time, so the case shows that a refused one also removes the key
// held before instead of leaving it in use. Encrypt then returns false and the block keeps its
// bytes.
TEST(TAesCipher, RefusedKeysLeaveNoKey) {
    const QString valid = QStringLiteral("2b7e151628aed2a6abf7158809cf4f3c");
    // The valid text has 32 digits; these have 32 with one bad character, 31, 33, 40 and none. 40
    // digits would make 20 bytes, which is no AES key size.
    const QString refused[] = {
        QString(valid).replace(17, 1, QLatin1Char('g')),  // not a hexadecimal digit
        valid.left(31),
        valid + QLatin1Char('0'),
        valid + QStringLiteral("00112233"),  // 40 characters
        QString(),
    };
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        TAesCipher cipher;
        ASSERT_TRUE(cipher.SetKey(valid));
        EXPECT_FALSE(cipher.SetKey(text));
        QByteArray block = Hex("6bc1bee22e409f96e93d7e117393172a");
        const QByteArray before = block;
        TestSupport::QtMessageCapture capture;
        EXPECT_FALSE(cipher.Encrypt(block.data()));
        EXPECT_EQ(block, before);
    }
}

TEST(TAesCipher, ByteKeyLengthSelectsVariant) {
    TAesCipher cipher;
    EXPECT_FALSE(cipher.SetKey(QByteArray(20, 'k')));
    // 24 bytes run the 12-round variant: the FIPS-197 AES-192 example.
    ASSERT_TRUE(cipher.SetKey(Hex("000102030405060708090a0b0c0d0e0f1011121314151617")));
    QByteArray block = Hex("00112233445566778899aabbccddeeff");
    cipher.Encrypt(block.data());
    EXPECT_EQ(block.toHex(), QByteArray("dda97ca4864cdfe06eaf70a0ec0d7191"));

    cipher.SetKey(TAesCipher::eKey128, nullptr);  // a null key removes the key
    EXPECT_FALSE(cipher.Encrypt(block.data()));
}

TEST(TAesCipher, WithoutKeyReportsOnceAndLeavesDataAlone) {
    TestSupport::QtMessageCapture capture;
    TAesCipher cipher;
    QByteArray blocks(48, 'p');
    const QByteArray before = blocks;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(cipher.Encrypt(blocks.data() + 16 * i));
    // The fourth failure in a row, and the first by Decrypt; it adds no message of its own to the
    // one from Encrypt.
    EXPECT_FALSE(cipher.Decrypt(blocks.data()));
    EXPECT_EQ(blocks, before);
    EXPECT_EQ(
        capture.texts(QtCriticalMsg),
        QStringList{QStringLiteral("TAesCipher: encrypt without a key; data left unchanged")});
    // Counts messages of every severity, so nothing else was logged beside the critical one.
    EXPECT_EQ(capture.messages().size(), 1u);

    // Losing a key again after a good one is reported again.
    ASSERT_TRUE(cipher.SetKey(QByteArray(16, 'k')));
    EXPECT_TRUE(cipher.Encrypt(blocks.data()));
    // An empty key takes the good one away. The capture still holds the first message, so one new
    // report makes two.
    cipher.SetKey(QByteArray());
    EXPECT_FALSE(cipher.Encrypt(blocks.data()));
    EXPECT_EQ(capture.texts(QtCriticalMsg).size(), 2);
}

}  // namespace
