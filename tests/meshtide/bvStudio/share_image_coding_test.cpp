// How an image record codes its picture (PNG of the colour-reduced copy or
// JPEG, the smaller), the metadata documents of its parts, and pictures from
// peers that announce more than they carry.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include "meshtide/bvStudio/ShareMessages.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/gui_application.h"

using namespace Meshtide::Test;

namespace {

// Codes pictures into records, cuts the records into parts and joins the parts into a second
// record, so that the checks see what a peer would decode. The picture tests pair the coding that
// was chosen (isJpeg, the flag byte, the verdict of an outside tool) with the decoded pixels. The
// document tests first put a user id on the parts, since the record takes the handshake's userid
// from there. The last test feeds in a hand-made part whose PNG header announces a huge picture
// and watches the memory of the process while the record handles it.
class ShareImageCoding : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

// Entry i is the opaque grey whose three channels are all i: 128 gives 0xFF000000 + 0x800000 +
// 0x8000 + 0x80 = 0xFF808080. A pixel's index is therefore its grey level.
QVector<uint> GreyTable() {
    QVector<uint> table;
    for (uint i = 0; i < 256; ++i) table.append(0xFF000000u + i * 0x10000u + i * 0x100u + i);
    return table;
}

// The default limit of 4 MiB lies just above the largest frame coded here: 1000 x 1000 pixels of 4
// bytes are 4000000 bytes against 4194304. A larger flat frame would need a higher limit to go as
// PNG.
TRecord Coded(const QImage& image, TSessionConfig::EColorDepth depth, int pngLimit = 4194304, int quality = -1) {
    return TRecord(QStringLiteral("a.b.c"), 1, image, quality, pngLimit, depth, GreyTable());
}

// The picture a peer decodes from the record's parts.
QImage ReceivedPicture(TRecord sender) { return TRecord(PartsOf(sender)).image(); }

TEST_F(ShareImageCoding, FlatFramesGoAsPngAndNoiseAsJpeg) {
    TRecord flat = Coded(FlatFrame(1000, 1000, qRgb(40, 80, 120)), TSessionConfig::kColorDepthFull);
    TRecord noise = Coded(NoiseFrame(300, 300, 1), TSessionConfig::kColorDepthFull);
    EXPECT_FALSE(flat.isJpeg());
    // Byte 5 is the flag byte, the first field after the message header; 0 means PNG.
    EXPECT_EQ(quint8(PartsOf(flat).first().ConstData()[5]), 0);
    EXPECT_TRUE(noise.isJpeg());
    EXPECT_EQ(quint8(PartsOf(noise).first().ConstData()[5]), kShareFlag_Jpeg);
    ExpectAcceptedByCheckers(flat.compressedImage(), false);
    ExpectAcceptedByCheckers(noise.compressedImage(), true);
}

TEST_F(ShareImageCoding, PngLimitBelowTheReducedSizeLeavesOnlyJpeg) {
    const QImage frame = FlatFrame(100, 100, qRgb(40, 80, 120));
    // The limit is held against the uncompressed size, not that of the PNG: 100 x 100 x 4 = 40000
    // bytes miss a limit of 39999, however small the PNG of a flat frame would be.
    TRecord record = Coded(frame, TSessionConfig::kColorDepthFull, int(frame.sizeInBytes()) - 1);
    EXPECT_TRUE(record.isJpeg());
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_TRUE(record.compressedImage().startsWith("\xFF\xD8"));
    ExpectAcceptedByCheckers(record.compressedImage(), true);
}

TEST_F(ShareImageCoding, ColourDepthsReduceBeforePng) {
    // Under 64 KiB, so Qt converts it on this thread (its pool threads hand
    // work over where the thread checker cannot see).
    const QImage scene = TestScene(128, 96);
    // The expected pictures come from Qt's own conversion with threshold dithering. The record has
    // to use the same format, table and dither, or single pixels would differ.
    const struct {
        TSessionConfig::EColorDepth depth;
        QImage reduced;
    } cases[] = {
        {TSessionConfig::kColorDepthPalette, scene.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)},
        {TSessionConfig::kColorDepthGrey, scene.convertToFormat(QImage::Format_Indexed8, GreyTable(), Qt::ThresholdDither)},
        {TSessionConfig::kColorDepth16Bit, scene.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.depth));
        TRecord record = Coded(scene, c.depth);
        // The exact comparison below makes sense only for PNG, as JPEG changes pixels by itself.
        ASSERT_FALSE(record.isJpeg());
        ExpectAcceptedByCheckers(record.compressedImage(), false);
        const QImage received = ReceivedPicture(record);
        ASSERT_EQ(received.size(), scene.size());
        int differing = 0;
        // pixel() resolves palette indices and 16-bit values to QRgb, so the decoded picture may
        // have another format than the reduced one. Counting gives one failure with a number
        // instead of one for each pixel.
        for (int y = 0; y < scene.height(); ++y)
            for (int x = 0; x < scene.width(); ++x) differing += received.pixel(x, y) != c.reduced.pixel(x, y);
        EXPECT_EQ(differing, 0);
        if (c.depth == TSessionConfig::kColorDepthGrey) {
            EXPECT_TRUE(received.isGrayscale());
        }
    }
}

TEST_F(ShareImageCoding, PngRoundTripIsExactAndJpegKeepsTheScene) {
    const QImage scene = TestScene(320, 240);
    TRecord png = Coded(scene, TSessionConfig::kColorDepthFull);
    ASSERT_FALSE(png.isJpeg());
    // QImage's == takes pictures of different formats as unequal, and the decoder chooses its own
    // format, so both sides are brought to RGB32.
    EXPECT_EQ(ReceivedPicture(png).convertToFormat(QImage::Format_RGB32), scene);

    // A PNG limit of 0 forces JPEG on a scene that has just gone as PNG.
    TRecord jpeg = Coded(scene, TSessionConfig::kColorDepthFull, 0, 60);
    ASSERT_TRUE(jpeg.isJpeg());
    ExpectAcceptedByCheckers(jpeg.compressedImage(), true);
    // 30 dB allows a mean squared error of 255 * 255 / 1000, about 65 per channel value.
    EXPECT_GE(Psnr(ReceivedPicture(jpeg), scene), 30.0);
}

TEST_F(ShareImageCoding, NewBaseImageDropsCodedFormsUntilAskedAgain) {
    TRecord record = Coded(FlatFrame(64, 64, qRgb(1, 1, 1)), TSessionConfig::kColorDepthFull);
    const QByteArray first = record.compressedImage();
    // Asking for the parts here makes sure that both coded bytes and parts exist before the
    // picture is replaced; otherwise there would be nothing to drop.
    ASSERT_FALSE(PartsOf(record).isEmpty());
    record.setNewBaseImage(TestScene(64, 64), 9);
    const QList<TSessionMsg> parts = PartsOf(record);
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_NE(record.compressedImage(), first);
    TRecord received(parts);
    EXPECT_EQ(received.version(), 9);
    EXPECT_EQ(received.image().convertToFormat(QImage::Format_RGB32), TestScene(64, 64));
}

// --- metadata documents ----------------------------------------------------------------

QJsonObject ReadBack(const TSessionMsg& msg) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(msg.GetJson(), &error);
    // A parse error does not stop the test: the document is then null, its object empty, and the
    // caller's comparisons fail as well.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << msg.GetJson().constData();
    return document.object();
}

// Holds no userid on purpose: when one shows up in a document, it came from the parts.
const QVariantMap kHandshake = {{QStringLiteral("sessionid"), QStringLiteral("77")},
                                {QStringLiteral("breakout"), QStringLiteral("3")}};

// Parts as a peer receives them: each with the sender's user id.
TRecord ReceivedFrom(quint32 userId, TRecord sender) {
    QList<TSessionMsg> parts = PartsOf(sender);
    for (TSessionMsg& part : parts) part.SetTag(userId);
    return TRecord(parts);
}

TEST_F(ShareImageCoding, LastPartOfADeltaCarriesItsDocument) {
    const QList<QRect> rects = {QRect(10, 20, 30, 40), QRect(4, 0, 8, 2)};
    TRecord record =
        ReceivedFrom(42, Delta(QStringLiteral("a.b.c"), -7, Strip(rects, {qRgb(1, 2, 3), qRgb(4, 5, 6)}), rects));
    QVariantMap handshake = kHandshake;
    // Called before PartsOf, so that the last part in the list below already carries the document.
    const TSessionMsg last = record.setLastMsgJson(handshake);
    // The userid goes into the document only; the caller's map must come back unchanged.
    EXPECT_EQ(handshake, kHandshake);
    const QList<TSessionMsg> parts = PartsOf(record);
    EXPECT_EQ(last.GetBytes(), parts.last().GetBytes());
    EXPECT_EQ(parts.last().GetJson(), last.GetJson());

    const QJsonObject document = ReadBack(last);
    EXPECT_EQ(document.keys(), (QStringList{"handshake", "object_name", "parameters"}));
    EXPECT_EQ(document.value("handshake").toObject(),
              QJsonObject({{"sessionid", "77"}, {"breakout", "3"}, {"userid", "42"}}));
    EXPECT_EQ(document.value("object_name").toString(), QStringLiteral("share_delta"));
    const QJsonObject parameters = document.value("parameters").toObject();
    EXPECT_EQ(parameters.value("share_id").toString(), QStringLiteral("a.b.c"));
    // The version is written as a string and keeps its sign, while the rectangle values below are
    // JSON numbers.
    EXPECT_EQ(parameters.value("version").toString(), QStringLiteral("-7"));
    const QJsonArray deltas = parameters.value("deltas").toArray();
    ASSERT_EQ(deltas.size(), 2);
    EXPECT_EQ(deltas[0].toObject(), QJsonObject({{"l", 10}, {"t", 20}, {"w", 30}, {"h", 40}}));
    EXPECT_EQ(deltas[1].toObject(), QJsonObject({{"l", 4}, {"t", 0}, {"w", 8}, {"h", 2}}));
    // isDouble() is true for any JSON number; the text check after it also rules out quotes, as in
    // "10", and spaces after the colon.
    EXPECT_TRUE(deltas[0].toObject().value("l").isDouble());
    EXPECT_TRUE(last.GetJson().contains("\"l\":10"));

    const TSessionMsg metadata = record.nodeOnlyMsg(kHandshake);
    EXPECT_EQ(metadata.GetCommand(), TSessionMsg::kCmd_ShareMetadata);
    // Length 5 is a bare message header, as the first field of a part would sit at byte 5. The
    // document travels beside it.
    EXPECT_EQ(metadata.GetLength(), 5);
    EXPECT_EQ(metadata.GetJson(), last.GetJson());
}

TEST_F(ShareImageCoding, BaseDocumentHasNoDeltas) {
    TRecord record = ReceivedFrom(5, Base(QStringLiteral("a.b.c"), 2, FlatFrame(30, 30, qRgb(9, 9, 9))));
    const QJsonObject document = ReadBack(record.setLastMsgJson(kHandshake));
    EXPECT_EQ(document.value("object_name").toString(), QStringLiteral("share_base"));
    // Comparing the whole object also catches a "deltas" key with an empty list.
    EXPECT_EQ(document.value("parameters").toObject(), QJsonObject({{"share_id", "a.b.c"}, {"version", "2"}}));
}

TEST_F(ShareImageCoding, RecordWithoutPictureOrPartsGivesEmptyMessages) {
    TRecord record;
    for (const TSessionMsg& msg : {record.setLastMsgJson(kHandshake), record.nodeOnlyMsg(kHandshake)}) {
        EXPECT_EQ(msg.GetCommand(), 0);
        EXPECT_TRUE(msg.GetJson().isEmpty());
    }
}

// --- pictures announcing more than they carry ------------------------------------------

quint64 PeakBytes() {
    // VmPeak is the highest virtual size the process has reached, in kB. It never falls, so memory
    // freed again before the second reading still shows, and so does memory reserved but not
    // touched. mid(7) cuts off the label "VmPeak:".
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
    return 0;
}

// A small PNG whose header announces width x height.
QByteArray PngAnnouncing(quint32 width, quint32 height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    FlatFrame(4, 4, qRgb(1, 2, 3)).save(&buffer, "PNG");
    // IHDR data starts at 16: width, height, then its CRC over type and data at 29.
    qToBigEndian(width, reinterpret_cast<uchar*>(png.data()) + 16);
    qToBigEndian(height, reinterpret_cast<uchar*>(png.data()) + 20);
    // The CRC covers the 4 bytes of chunk type at 12 and the 13 bytes of data after them, 17 in
    // all, but not the length field at 8.
    const QByteArray chunk = png.mid(12, 17);
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : chunk) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // polynomial is mixed in only for set bits.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Without a matching CRC a decoder could refuse the header as damaged, and the announced size
    // would never be put to the test.
    qToBigEndian(crc ^ 0xFFFFFFFFu, reinterpret_cast<uchar*>(png.data()) + 29);
    return png;
}

TEST_F(ShareImageCoding, OversizedPeerPictureIsRefusedBeforeAllocation) {
    LoggerCapture log;
    TPartFields fields;
    // 20000 x 20000 pixels at 4 bytes would take 1600000000 bytes, announced by a file of less
    // than 200.
    fields.data = PngAnnouncing(20000, 20000);
    ASSERT_LT(fields.data.size(), 200);
    const quint64 before = PeakBytes();
    TRecord record({Part(fields)});
    EXPECT_TRUE(record.image().isNull());
    // 64 << 20 is 64 MiB: room for ordinary allocations, far below the picture's 1.6 GB.
    EXPECT_LT(PeakBytes() - before, quint64(64) << 20);
    int refusals = 0;
    for (const auto& entry : log.entries()) refusals += entry.text.contains(QStringLiteral("20000 x 20000"));
    EXPECT_EQ(refusals, 1);

    // The counter-check: the same rewritten header with the true size decodes, so the refusal
    // above was due to the size.
    fields.data = PngAnnouncing(4, 4);
    EXPECT_EQ(TRecord({Part(fields)}).image().size(), QSize(4, 4));
}

}  // namespace
