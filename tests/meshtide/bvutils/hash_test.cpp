#include "meshtide/bvutils/Hash.h"
#include "meshtide/bvutils/UnixCrypt.h"

#include <crypt.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <random>

namespace {

QString Digest(THash::EType type, const QByteArray& data) {
    THash hash(type);
    hash.HashBegin(type);
    hash.HashContinue(data.constData(), data.size());
    hash.HashEnd();
    return hash.GetString();
}

TEST(THash, KnownResults) {
    const struct {
        THash::EType type;
        const char* data;
        const char* result;
    } cases[] = {
        {THash::eCRC16, "abc", "0eb3"},
        {THash::eCRC16, "", "ffff"},
        {THash::eCRC32, "abc", "359a672f"},  // chained from 0xFFFFFFFF, not the ZIP CRC
        {THash::eCRC32, "", "ffffffff"},
        {THash::eStringHash, "abc", "da44e7bf"},
        {THash::eStringHash, "", "c1a55ac7"},
        {THash::eAesDigest, "abc", "d55dff1dd791c2f0005f62f4f12c2e52"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Digest(c.type, c.data), QLatin1String(c.result)) << int(c.type);
    }
}

TEST(THash, CRC16TableStart) {
    EXPECT_EQ(THash::kCRC16Table[0], 0x0000);
    EXPECT_EQ(THash::kCRC16Table[1], 0x17CE);
    EXPECT_EQ(THash::kCRC16Table[2], 0x0FDF);
    EXPECT_EQ(THash::kCRC16Table[3], 0x1811);
}

TEST(THash, CrcsContinueAcrossPiecesAndStartWithoutBegin) {
    const QByteArray data = "The quick brown fox jumps over the lazy dog";
    for (THash::EType type : {THash::eCRC16, THash::eCRC32}) {
        THash pieces(type);  // no HashBegin: the first piece starts the chain
        for (int i = 0; i < data.size(); i += 5) {
            pieces.HashContinue(data.constData() + i, qMin(5, int(data.size()) - i));
        }
        EXPECT_EQ(pieces.GetString(), Digest(type, data)) << int(type);
        EXPECT_EQ(pieces.GetUlong(), pieces.GetString().toUInt(nullptr, 16));
    }
}

TEST(THash, ResultOnlyWhereOneExists) {
    THash fresh(THash::eCRC32);
    EXPECT_EQ(fresh.GetString(), QString());
    EXPECT_EQ(fresh.GetUlong(), 0u);
    fresh.HashBegin(THash::eCRC32);
    EXPECT_EQ(fresh.GetString(), QStringLiteral("ffffffff"));
    EXPECT_EQ(fresh.GetUlong(), 0xFFFFFFFFu);

    THash beyond(static_cast<THash::EType>(5));
    beyond.HashBegin(static_cast<THash::EType>(5));
    beyond.HashContinue("abc", 3);
    beyond.HashEnd();
    EXPECT_EQ(beyond.GetString(), QString());
    EXPECT_EQ(beyond.GetUlong(), 0u);

    THash digest(THash::eAesDigest);
    EXPECT_EQ(digest.GetUlong(), 0u);
}

TEST(THash, CopiesAreIndependent) {
    THash original(THash::eCRC32);
    original.HashBegin(THash::eCRC32);
    original.HashContinue("ab", 2);
    THash copy = original;
    copy.HashContinue("c", 1);
    EXPECT_EQ(copy.GetString(), QStringLiteral("359a672f"));
    EXPECT_EQ(original.GetString(), Digest(THash::eCRC32, "ab"));
}

TEST(THash, RepeatedEndGivesTheSameResult) {
    THash hash(THash::eStringHash);
    hash.HashBegin(THash::eStringHash);
    hash.HashContinue("ab", 2);
    hash.HashContinue("c", 1);
    hash.HashEnd();
    hash.HashEnd();
    EXPECT_EQ(hash.GetString(), QStringLiteral("da44e7bf"));
}

TEST(THash, StringHashReadsBytesAsSigned) {
    // 0xFF is -1, not 255: h = rotl(0, 3) ^ (-1 * 0x0D536B5B + -1 * 0x0536B5B7) ^ 0xC1A55AC7.
    const quint32 expected = (0u - 0x0D536B5Bu - 0x0536B5B7u) ^ 0xC1A55AC7u;
    EXPECT_EQ(Digest(THash::eStringHash, QByteArray(1, char(0xFF))),
              QString::number(expected, 16).rightJustified(8, QLatin1Char('0')));
}

// The first AES-256-CBC block of P under the MD5-derived key and vector,
// computed by OpenSSL.
QByteArray OpenSslDigest(const QByteArray& input) {
    const QByteArray p = input.left(16);
    const QByteArray s = input.left(8).leftJustified(8, ' ');
    auto md5 = [](const QByteArray& b) {
        return QCryptographicHash::hash(b, QCryptographicHash::Md5);
    };
    const QByteArray d1 = md5(p + s), d2 = md5(d1 + p + s), d3 = md5(d2 + p + s);
    const QByteArray key = d1 + d2;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const uchar*>(key.data()),
                       reinterpret_cast<const uchar*>(d3.data()));
    QByteArray out(48, '\0');
    int n = 0, tail = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<uchar*>(out.data()), &n,
                      reinterpret_cast<const uchar*>(p.data()), p.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<uchar*>(out.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    return out.left(16).toHex();
}

TEST(THash, AesDigestIsTheFirstCbcBlock) {
    const QByteArray twenty = "0123456789abcdefghij";
    for (const QByteArray& input :
         {QByteArray(), QByteArray("a"), QByteArray("abcdefgh"), QByteArray("abcdefghi"),
          twenty.left(15), twenty.left(16), twenty}) {
        SCOPED_TRACE(input.constData());
        EXPECT_EQ(Digest(THash::eAesDigest, input), QLatin1String(OpenSslDigest(input)));
    }
    EXPECT_EQ(Digest(THash::eAesDigest, twenty), Digest(THash::eAesDigest, twenty.left(16)));
}

QByteArray SystemCrypt(const QByteArray& phrase, const QByteArray& salt) {
    struct crypt_data data = {};
    const char* out = crypt_r(phrase.constData(), salt.constData(), &data);
    return out ? QByteArray(out) : QByteArray();
}

TEST(THash, UnixCryptAgreesWithTheSystemForEveryValidSalt) {
    const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(3);
    for (int first = 0; first < 64; ++first) {
        for (int second = 0; second < 64; ++second) {
            QByteArray input;
            input.append(alphabet[first]).append(alphabet[second]);
            const int extra = int(random() % 10);  // passwords shorter and longer than 8
            for (int i = 0; i < extra; ++i) input.append(char(0x21 + random() % 94));
            ASSERT_EQ(Digest(THash::eUnixPWCrypt, input),
                      QLatin1String(SystemCrypt(input, input.left(2))))
                << input.constData();
        }
    }
}

TEST(THash, UnixCryptShortInputsFillTheSaltWithA) {
    EXPECT_EQ(Digest(THash::eUnixPWCrypt, "x"), QLatin1String(SystemCrypt("x", "xA")));
    EXPECT_EQ(Digest(THash::eUnixPWCrypt, ""), QLatin1String(SystemCrypt("", "AA")));
}

TEST(THash, UnixCryptSaltValues) {
    const struct {
        unsigned char c;
        int value;
    } cases[] = {{'.', 0},  {'/', 1},  {'0', 2},  {'9', 11}, {':', 5},  {'@', 11},
                 {'A', 12}, {'Z', 37}, {'[', 32}, {'`', 37}, {'a', 38}, {'z', 63},
                 {'-', 0},  {'{', 0},  {' ', 0},  {0x00, 0}, {0xFF, 0}};
    for (const auto& c : cases) EXPECT_EQ(UnixCryptSaltValue(c.c), c.value) << c.c;
}

TEST(THash, UnixCryptOddSaltBytesActLikeTheirValue) {
    // The digest part equals the system's for the valid salt of the same value;
    // the salt itself is written as given.
    const struct {
        const char* input;
        const char* equivalentSalt;
    } cases[] = {{":bsecret", "3b"}, {"[bsecret", "Ub"}, {"~bsecret", ".b"}, {"b`secret", "bZ"}};
    for (const auto& c : cases) {
        const QString ours = Digest(THash::eUnixPWCrypt, c.input);
        const QByteArray system = SystemCrypt(c.input, c.equivalentSalt);
        EXPECT_EQ(ours.left(2), QLatin1String(QByteArray(c.input).left(2)));
        EXPECT_EQ(ours.mid(2), QLatin1String(system.mid(2))) << c.input;
    }
}

}  // namespace
