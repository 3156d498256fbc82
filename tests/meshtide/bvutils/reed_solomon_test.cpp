#include "meshtide/bvutils/ReedSolomon.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <random>
#include <set>

namespace {

QByteArray RandomBytes(std::mt19937& random, int n) {
    QByteArray out(n, '\0');
    for (char& c : out) c = char(random());
    return out;
}

// Changes `count` distinct bytes of [start, start + length) to other values.
void Corrupt(std::mt19937& random, QByteArray& data, int start, int length, int count) {
    std::set<int> positions;
    while (int(positions.size()) < count) positions.insert(start + int(random() % length));
    for (int p : positions) data[p] = char(data[p] ^ (1 + random() % 255));
}

TEST(TReedSolomon, EncodesTheKnownExample) {
    const TReedSolomon rs;
    EXPECT_EQ(rs.Encode("abc").toHex(), QByteArray("7051e96a99de616263"));
}

TEST(TReedSolomon, EncodedLengthsAndRoundTrips) {
    const TReedSolomon rs;
    std::mt19937 random(7);
    const struct {
        int in, out;
    } cases[] = {{0, 0},     {1, 7},     {3, 9},     {248, 254},          {249, 255},
                 {250, 262}, {498, 510}, {499, 517}, {1400, 1400 + 6 * 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QByteArray data = RandomBytes(random, c.in);
        const QByteArray encoded = rs.Encode(data);
        EXPECT_EQ(encoded.size(), c.out);
        EXPECT_EQ(rs.Decode(encoded), data);
    }
}

TEST(TReedSolomon, CorrectsUpToThreeErrorsInEveryBlock) {
    const TReedSolomon rs;
    std::mt19937 random(11);
    for (int length : {1, 3, 100, 249, 1400}) {
        for (int trial = 0; trial < 200; ++trial) {
            const QByteArray data = RandomBytes(random, length);
            QByteArray received = rs.Encode(data);
            for (int start = 0; start < received.size(); start += 255) {
                const int blockLength = std::min(255, int(received.size()) - start);
                const int errors = int(random() % 4);  // 0 to 3 per block
                Corrupt(random, received, start, blockLength, std::min(errors, blockLength));
            }
            ASSERT_EQ(rs.Decode(received), data) << "length " << length << " trial " << trial;
        }
    }
}

TEST(TReedSolomon, FourErrorsPassAsDataThatDiffers) {
    const TReedSolomon rs;
    std::mt19937 random(13);
    for (int trial = 0; trial < 500; ++trial) {
        const QByteArray data = RandomBytes(random, 249);
        QByteArray received = rs.Encode(data);
        Corrupt(random, received, 6, 249, 4);  // data bytes only, so the damage shows
        const QByteArray decoded = rs.Decode(received);
        ASSERT_EQ(decoded.size(), 249);
        ASSERT_NE(decoded, data) << "trial " << trial;
        // Either left as received, or turned into the nearest other code block.
        if (decoded != received.mid(6)) {
            const QByteArray other = rs.Encode(decoded);
            int distance = 0;
            for (int i = 0; i < 255; ++i) distance += other[i] != received[i];
            ASSERT_LE(distance, 3) << "trial " << trial;
        }
    }
}

TEST(TReedSolomon, ReceivedShapes) {
    const TReedSolomon rs;
    EXPECT_EQ(rs.Decode(QByteArray(255, '\0')), QByteArray(249, '\0'));
    EXPECT_EQ(rs.Decode(QByteArray()), QByteArray());
    EXPECT_EQ(rs.Decode(QByteArray(6, 'x')), QByteArray());

    // A 3-byte tail after whole blocks adds nothing.
    std::mt19937 random(17);
    const QByteArray data = RandomBytes(random, 2 * 249);
    const QByteArray received = rs.Encode(data) + QByteArray("xyz");
    EXPECT_EQ(rs.Decode(received), data);
}

}  // namespace
