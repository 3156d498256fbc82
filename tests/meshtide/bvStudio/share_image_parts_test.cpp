// Image records as parts on the wire: cutting the coded bytes into parts,
// joining received parts, and the refusal of parts that break the rules.
#include <gtest/gtest.h>

#include <thread>

#include "meshtide/bvStudio/ShareMessages.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/support/gui_application.h"

using namespace Meshtide::Test;

namespace {

// Follows the coded bytes of a record into its parts and back. RecordOfCodedSize supplies JPEGs of
// a chosen length, so the number of parts and the bytes in each are known beforehand. The sending
// tests compare commands, lengths and raw bytes; the joining tests give lists of parts, in odd
// order or damaged, to a new record and look at what it holds afterwards. Part lists are taken to
// be all or nothing: one bad message leaves a record without coded bytes and without a picture.
class ShareImageParts : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

// The data bytes of a part: what follows its header fields (and, in part 0
// of a delta, the rectangles).
QByteArray DataOf(const TSessionMsg& part, int rectCount) {
    // read() moves offset past the header fields, whose length varies with the share id.
    int offset = TSessionMsg::kHeaderSize;
    TShareImagePartHeader header;
    EXPECT_TRUE(header.read(part, offset));
    // The rectangles take a 4-byte count and four 4-byte values each: 3 of them make 4 + 48 = 52
    // bytes.
    if (part.GetCommand() == TSessionMsg::kCmd_ShareDeltaImage && header.partIndex == 0) offset += 4 + 16 * rectCount;
    QByteArray data;
    part.ParseData(offset, data, -1);
    return data;
}

struct TPartCountCase {
    int codedSize;
    QList<int> dataSizes;
};

TEST_F(ShareImageParts, CodedSizesCutIntoPartsOfAboutTwoKilobytes) {
    // The number of parts follows size / 2048 rounded to the nearest: 3071 is just below 1.5 and
    // stays whole, 3072 is exactly 1.5 and gives two, 5000 is 2.44 and still gives two. What does
    // not divide evenly goes to the last part, as with 3073.
    const TPartCountCase cases[] = {
        {1000, {1000}}, {3071, {3071}}, {3072, {1536, 1536}}, {3073, {1536, 1537}}, {5000, {2500, 2500}},
    };
    for (const TPartCountCase& c : cases) {
        SCOPED_TRACE(c.codedSize);
        TRecord record = RecordOfCodedSize(c.codedSize);
        const QByteArray coded = record.compressedImage();
        const QList<TSessionMsg> parts = PartsOf(record);
        // Stops here on a wrong count, since the loop uses the same index for dataSizes.
        ASSERT_EQ(parts.size(), c.dataSizes.size());
        QByteArray joined;
        int lengths = 0;
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].GetCommand(), TSessionMsg::kCmd_ShareBaseImage);
            const QByteArray data = DataOf(parts[i], 0);
            EXPECT_EQ(data.size(), c.dataSizes[i]);
            joined += data;
            lengths += parts[i].GetLength();
        }
        EXPECT_EQ(joined, coded);
        // msgsDataSize counts whole messages, headers included, and not just the picture's bytes.
        EXPECT_EQ(record.msgsDataSize(), lengths);
    }
}

TEST_F(ShareImageParts, DeltaPartZeroCarriesTheRectanglesAndLaterPartsDoNot) {
    const QList<QRect> rects = {QRect(1, 2, 3, 4), QRect(-5, 6, 7, 8), QRect(9, 10, 11, 12)};
    // 3072 is the smallest size that gives two parts, each with 1536 bytes of data.
    TRecord record = RecordOfCodedSize(3072, rects);
    const QByteArray coded = record.compressedImage();
    const QList<TSessionMsg> parts = PartsOf(record);
    ASSERT_EQ(parts.size(), 2);

    // Numbers are little-endian, and the share id has a two-byte length in front. The index is
    // written as its low byte and a zero, which is enough for values below 256.
    const auto header = [](quint16 index) {
        QByteArray bytes;
        bytes += char(kShareFlag_Jpeg);
        bytes += QByteArray::fromHex("01000000");  // version 1
        bytes += QByteArray::fromHex("0500") + "s.u.1";
        bytes += QByteArray::fromHex("0200");  // two parts
        bytes += char(index);
        bytes += char(0);
        return bytes;
    };
    QByteArray part0 = header(0);
    part0 += QByteArray::fromHex("03000000");
    part0 += QByteArray::fromHex("01000000" "02000000" "03000000" "04000000");
    // fbffffff is -5 in two's complement: a left edge may be negative and must keep its sign.
    part0 += QByteArray::fromHex("fbffffff" "06000000" "07000000" "08000000");
    part0 += QByteArray::fromHex("09000000" "0a000000" "0b000000" "0c000000");
    part0 += coded.left(1536);
    QByteArray part1 = header(1) + coded.mid(1536);

    for (int i = 0; i < 2; ++i) {
        const QByteArray expected = i == 0 ? part0 : part1;
        const QByteArray bytes = parts[i].GetBytes();
        EXPECT_EQ(parts[i].GetCommand(), TSessionMsg::kCmd_ShareDeltaImage);
        // Compared as hex text so that a mismatch can be read in the output; the message header is
        // left out.
        EXPECT_EQ(bytes.mid(TSessionMsg::kHeaderSize).toHex(), expected.toHex()) << "part " << i;
    }
}

TEST_F(ShareImageParts, FlagByteTellsJpegFromPng) {
    TRecord png = Base(QStringLiteral("a.b.c"), 3, FlatFrame(64, 64, qRgb(10, 20, 30)));
    TRecord jpeg = RecordOfCodedSize(1200);
    EXPECT_FALSE(png.isJpeg());
    EXPECT_TRUE(jpeg.isJpeg());
    EXPECT_EQ(quint8(PartsOf(png).first().ConstData()[5]), 0);
    // Two parts, and the flag must be in both, not only in part 0.
    for (const TSessionMsg& part : PartsOf(RecordOfCodedSize(5000)))
        EXPECT_EQ(quint8(part.ConstData()[5]), kShareFlag_Jpeg);
}

TEST_F(ShareImageParts, ConcurrentCallersGetOneListBuiltOnce) {
    // A list once built is kept, so each record offers a single chance for the two threads to meet
    // while it is being built. Hence a new record in every round.
    for (int round = 0; round < 20; ++round) {
        TRecord record = Base(QStringLiteral("a.b.c"), round + 1, TestScene(300, 200));
        QList<TSessionMsg> first;
        QList<TSessionMsg> second;
        std::thread one([&] { record.msgs(first); });
        // The second thread works on a copy, so the copies have to share the list and whatever
        // guards it.
        std::thread two([&] { TRecord copy = record; copy.msgs(second); });
        one.join();
        two.join();
        ASSERT_EQ(first.size(), second.size());
        ASSERT_FALSE(first.isEmpty());
        for (int i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].ConstData(), second[i].ConstData());
    }
}

// --- joining -----------------------------------------------------------------------------

TEST_F(ShareImageParts, PartsJoinInIndexOrderWhateverTheirArrival) {
    // 5200 / 2048 is 2.54, which gives three parts.
    TRecord sender = RecordOfCodedSize(5200);
    const QList<TSessionMsg> parts = PartsOf(sender);
    ASSERT_EQ(parts.size(), 3);
    TRecord receiver({parts[2], parts[0], parts[1]});
    EXPECT_EQ(receiver.compressedImage(), sender.compressedImage());
    EXPECT_TRUE(receiver.isJpeg());
    EXPECT_EQ(receiver.shareId(), QStringLiteral("s.u.1"));
    EXPECT_EQ(receiver.version(), 1);
    EXPECT_FALSE(receiver.image().isNull());
}

TEST_F(ShareImageParts, BrokenPartListsGiveNothing) {
    const QList<TSessionMsg> good = PartsOf(RecordOfCodedSize(5200));
    ASSERT_EQ(good.size(), 3);
    // Count 3 and index 1 fit exactly into the gap between good[0] and good[2], so the share id is
    // the only thing wrong with this part.
    TPartFields otherShare;
    otherShare.shareId = QStringLiteral("x.y.z");
    otherShare.count = 3;
    otherShare.index = 1;
    otherShare.data = "tail";
    // Ends after the flag byte, so its header cannot be read. In its case all three good parts are
    // present too: one such message spoils an otherwise complete set.
    TSessionMsg unreadable(TSessionMsg::kCmd_ShareBaseImage, 16);
    unreadable.AddParam(static_cast<unsigned char>(0));

    TPartFields deltaPart;
    deltaPart.command = TSessionMsg::kCmd_ShareDeltaImage;
    deltaPart.withRects = true;
    deltaPart.data = "data";
    TPartFields negative = deltaPart;
    negative.rectCount = -1;
    TPartFields shortList = deltaPart;
    // Announces three rectangles, 48 bytes, and carries 16. The data is cleared so that its bytes
    // cannot be read as part of the missing rectangles.
    shortList.rectCount = 3;
    shortList.rects = {{0, 0, 1, 1}};
    shortList.data.clear();
    // Edges that would overflow, and an area past the largest picture.
    TPartFields overflowing = deltaPart;
    overflowing.rectCount = 1;
    // 0x7FFFFFF0 is 2147483632; adding the width of 100 passes the largest int, 2147483647.
    overflowing.rects = {{0x7FFFFFF0, 0, 100, 10}};
    TPartFields outside = deltaPart;
    outside.rectCount = 1;
    // Here the sum does not overflow: the right edge is 16000 + 400 = 16400.
    outside.rects = {{16000, 0, 400, 10}};

    const struct {
        const char* name;
        QList<TSessionMsg> parts;
    } cases[] = {
        {"duplicate index", {good[0], good[1], good[1]}},
        {"count above the messages held", {good[0], good[1]}},
        {"another share's part", {good[0], Part(otherShare), good[2]}},
        {"one unreadable message", {good[0], unreadable, good[1], good[2]}},
        {"negative rectangle count", {Part(negative)}},
        {"short rectangle list", {Part(shortList)}},
        {"rectangle edges overflowing", {Part(overflowing)}},
        {"rectangle past the largest picture", {Part(outside)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecord record(c.parts);
        EXPECT_TRUE(record.compressedImage().isEmpty());
        EXPECT_TRUE(record.image().isNull());
        EXPECT_FALSE(record.isJpeg());
    }
}

TEST_F(ShareImageParts, FirstMessageOfAnotherCommandLeavesTheRecordFresh) {
    // 1200 bytes fit into one part, so good[0] alone would make a complete record; it is the
    // message in front of it that decides.
    const QList<TSessionMsg> good = PartsOf(RecordOfCodedSize(1200));
    TSessionMsg info(TSessionMsg::kCmd_ShareInfo, 64);
    info.AddParam(QStringLiteral("s.u.1"));
    TRecord record({info, good[0]});
    EXPECT_TRUE(record.shareId().isEmpty());
    // The part carries version 1, so 0 shows that nothing was read from it.
    EXPECT_EQ(record.version(), 0);
    EXPECT_EQ(record.msgsDataSize(), 0);
    EXPECT_TRUE(record.image().isNull());
}

TEST_F(ShareImageParts, JoinedDeltaKnowsTheSendersRectangles) {
    const QList<QRect> rects = {QRect(10, 20, 30, 40), QRect(0, 0, 5, 5)};
    TRecord sender = Delta(QStringLiteral("a.b.c"), 4, Strip(rects, {qRgb(255, 0, 0), qRgb(0, 0, 255)}), rects);
    TRecord receiver(PartsOf(sender));
    EXPECT_FALSE(receiver.image().isNull());
    // The order counts as well as the values: the strip holds only pixels side by side, and the
    // order of the rectangles tells which columns belong to which.
    EXPECT_EQ(receiver.rects(), rects);
}

}  // namespace
