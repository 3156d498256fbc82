// The channel messages of sharing: picture messages ("SM00"), frame cells
// and requests ("msg-2") and cursor events ("rem-1"), byte for byte where
// peers depend on it, and what a peer's oversized regions and pictures do.
#include <QBuffer>
#include <QDataStream>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/gui_application.h"

using namespace Meshtide::Test;

namespace {

class ShareChannelMessages : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

QRegion Rects(int count) {
    QRegion region;
    // Separate squares on a grid, so none merge.
    QVector<QRect> rects;
    for (int i = 0; i < count; ++i) rects.append(QRect((i % 100) * 4, (i / 100) * 4, 2, 2));
    region.setRects(rects.constData(), rects.size());
    return region;
}

TShareMsg Geometry(const QRegion& region) {
    TShareMsg msg(QStringLiteral("share-7"), TShareMsg::kShareMsgGeometry);
    msg.fRect = QRect(10, 20, 300, 200);
    msg.fFrameSize = QSize(300, 200);
    msg.fGeometryNumber = 4;
    msg.fRegion = region;
    msg.fPayload = "tail";
    return msg;
}

TEST_F(ShareChannelMessages, ShareMessagesByType) {
    TShareMsg none(QStringLiteral("s"), TShareMsg::kShareMsgNone);
    QByteArray untouched("keep");
    EXPECT_FALSE(none.serializeOut(untouched));
    EXPECT_EQ(untouched, "keep");

    TShareMsg baseline(QStringLiteral("s"), TShareMsg::kShareMsgJpgBaseline);
    baseline.fPayload = "jpeg bytes";
    QByteArray bytes;
    ASSERT_TRUE(baseline.serializeOut(bytes));
    EXPECT_EQ(bytes.left(4), "SM00");
    TShareMsg read(QString(), TShareMsg::kShareMsgNone);
    EXPECT_FALSE(read.serializeIn(bytes));
    EXPECT_TRUE(read.fWholeImage);
    EXPECT_EQ(read.fPayload, "jpeg bytes");
    EXPECT_EQ(read.fType, TShareMsg::kShareMsgJpgBaseline);

    const TShareMsg geometry = Geometry(Rects(3));
    QByteArray geometryBytes;
    TShareMsg(geometry).serializeOut(geometryBytes);
    TShareMsg geometryRead(QString(), TShareMsg::kShareMsgNone);
    ASSERT_TRUE(geometryRead.serializeIn(geometryBytes));
    EXPECT_FALSE(geometryRead.fWholeImage);
    EXPECT_EQ(geometryRead.fRect, geometry.fRect);
    EXPECT_EQ(geometryRead.fFrameSize, geometry.fFrameSize);
    EXPECT_EQ(geometryRead.fGeometryNumber, 4);
    EXPECT_EQ(geometryRead.fRegion, geometry.fRegion);
    EXPECT_EQ(geometryRead.fPayload, "tail");

    QDataStream stream(geometryBytes);
    stream.setVersion(kShareStreamVersion);
    TShareMsg streamed(QString(), TShareMsg::kShareMsgNone);
    EXPECT_TRUE(streamed.serializeIn(stream));
    EXPECT_EQ(streamed.fRegion, geometry.fRegion);
}

TEST_F(ShareChannelMessages, WrongHeadersAreRefusedBeforeTheBody) {
    QByteArray bytes;
    TShareMsg(Geometry(Rects(1))).serializeOut(bytes);
    bytes[3] = '1';
    TShareMsg kept(QStringLiteral("mine"), TShareMsg::kShareMsgZipCluster);
    kept.fPayload = "old";
    EXPECT_FALSE(kept.serializeIn(bytes));
    EXPECT_EQ(kept.fId, "mine");
    EXPECT_EQ(kept.fPayload, "old");
    EXPECT_EQ(TShareMsg::validate(bytes.constData()), 1);
    EXPECT_EQ(TShareMsg::validate("SM00"), 0);
    EXPECT_EQ(TShareMsg::validate(0x534D3030u), 0x3030);
    EXPECT_EQ(TShareMsg::validate(0x4D533030u), -1);
    QByteArray two("SM");
    EXPECT_FALSE(TShareMsg::validate(two));

    QDataStream stream(bytes);
    EXPECT_FALSE(kept.serializeIn(stream));
    EXPECT_EQ(stream.device()->pos(), 4);
    EXPECT_EQ(kept.fId, "mine");
}

TEST_F(ShareChannelMessages, PeerRegionsBeyondTheBoundFailWithOneLine) {
    for (const int count : {1024, 1025}) {
        SCOPED_TRACE(count);
        QByteArray bytes;
        TShareMsg(Geometry(Rects(count))).serializeOut(bytes);
        LoggerCapture log;
        TShareMsg read(QString(), TShareMsg::kShareMsgNone);
        EXPECT_EQ(read.serializeIn(bytes), count == 1024);
        EXPECT_EQ(log.contains(QStringLiteral("Region from a peer holds 1025 rectangles, more than 1024")),
                  count == 1025);
        if (count == 1024) {
            EXPECT_EQ(read.fRegion, Rects(count));
        }
    }

    TStudioMsg cell(QStringLiteral("share"));
    cell.fImageFormat = QString();
    cell.fClipRegion = Rects(60000);
    QByteArray bytes;
    cell.toByteArray(bytes);
    LoggerCapture log;
    TStudioMsg read{QString()};
    EXPECT_FALSE(read.fromByteArray(bytes));
    EXPECT_TRUE(log.contains(QStringLiteral("Region from a peer holds 60000 rectangles, more than 1024")));
}

TStudioMsg EveryField() {
    TStudioMsg msg(QStringLiteral("share-3"));
    msg.fSenderId = 70000;
    msg.fCellNumber = 2;
    msg.fCellCount = 9;
    msg.fSizeFlag = -1;
    msg.fType = 21;
    msg.fFrameSize = QSize(640, 480);
    msg.fScreenRegion = QRegion(0, 0, 640, 480);
    msg.fClipRegion = Rects(5);
    msg.fListIndex = 300;
    msg.fListCount = 4;
    msg.fRect = QRect(1, 2, 3, 4);
    msg.fCellIndex = 1000;
    msg.fValue = -5;
    msg.fCellPosition = QPoint(64, 128);
    msg.fSubjectId = 12;
    msg.fImageFormat = QStringLiteral("PNG");
    msg.fOriginOffset = QPoint(3, 4);
    msg.fImage = QImage(8, 8, QImage::Format_RGB32);
    msg.fImage.fill(Qt::blue);
    return msg;
}

TEST_F(ShareChannelMessages, StudioMessageRoundTrip) {
    TStudioMsg sent = EveryField();
    QByteArray bytes;
    ASSERT_TRUE(sent.toByteArray(bytes));
    TStudioMsg read{QString()};
    ASSERT_TRUE(read.fromByteArray(bytes));
    EXPECT_EQ(read.fReceivedSize, bytes.size());
    EXPECT_EQ(read.fId, sent.fId);
    EXPECT_EQ(read.fSenderId, sent.fSenderId);
    EXPECT_EQ(read.fCellNumber, sent.fCellNumber);
    EXPECT_EQ(read.fCellCount, sent.fCellCount);
    EXPECT_EQ(read.fSizeFlag, -1);
    EXPECT_EQ(read.fType, 21);
    EXPECT_EQ(read.fFrameSize, sent.fFrameSize);
    EXPECT_EQ(read.fScreenRegion, sent.fScreenRegion);
    EXPECT_EQ(read.fClipRegion, sent.fClipRegion);
    EXPECT_EQ(read.fListIndex, 300);
    EXPECT_EQ(read.fListCount, 4);
    EXPECT_EQ(read.fRect, sent.fRect);
    EXPECT_EQ(read.fCellIndex, 1000);
    EXPECT_EQ(read.fValue, -5);
    EXPECT_EQ(read.fCellPosition, sent.fCellPosition);
    EXPECT_EQ(read.fSubjectId, 12);
    EXPECT_EQ(read.fImageFormat, "PNG");
    EXPECT_EQ(read.fOriginOffset, sent.fOriginOffset);
    EXPECT_EQ(read.fImage.convertToFormat(QImage::Format_RGB32), sent.fImage);
}

TEST_F(ShareChannelMessages, VersionOneAndUnknownVersions) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kShareStreamVersion);
        out << QStringLiteral("msg-1") << QStringLiteral("id") << qint32(1) << qint16(1) << qint16(1) << quint8(0xFF)
            << qint8(1) << QSize(4, 4) << QRegion() << QRegion() << quint8(7) << quint8(200) << QRect() << quint8(9)
            << quint8(250) << QPoint() << qint32(0) << QStringLiteral("ZIP") << QPoint() << QByteArray();
    }
    TStudioMsg old{QString()};
    ASSERT_TRUE(old.fromByteArray(bytes));
    EXPECT_EQ(old.fSizeFlag, -1);
    EXPECT_EQ(old.fListIndex, 7);
    EXPECT_EQ(old.fListCount, 200);
    EXPECT_EQ(old.fCellIndex, 9);
    EXPECT_EQ(old.fValue, 250);

    for (const char* header : {"msg-3", "msg-x"}) {
        SCOPED_TRACE(header);
        QByteArray unknown;
        {
            QDataStream out(&unknown, QIODevice::WriteOnly);
            out.setVersion(kShareStreamVersion);
            out << QString::fromLatin1(header) << QStringLiteral("id");
        }
        LoggerCapture log;
        TStudioMsg read{QStringLiteral("before")};
        EXPECT_FALSE(read.fromByteArray(unknown));
        EXPECT_EQ(read.fId, "before");
        EXPECT_TRUE(log.contains(QStringLiteral("Unexpected message version in sharing")));
    }
}

QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xFF, int(seed >> 8) & 0xFF));
        }
    return image;
}

TEST_F(ShareChannelMessages, ChoosingTheSmallerCoding) {
    QImage flat(64, 64, QImage::Format_RGB32);
    flat.fill(Qt::white);
    const struct {
        const char* name;
        QImage image;
        QString expected;
    } cases[] = {
        {"996 bytes", Photo(249, 1), QStringLiteral("PNG")},
        {"flat", flat, QStringLiteral("ZIP")},
        {"photo", Photo(64, 64), QStringLiteral("JPG")},
    };
    for (const auto& choice : cases) {
        SCOPED_TRACE(choice.name);
        TStudioMsg msg{QStringLiteral("s")};
        msg.fImage = choice.image;
        msg.fImageFormat = QStringLiteral("PNG");
        msg.fChooseSmaller = true;
        msg.fJpegQuality = 60;
        QByteArray bytes;
        EXPECT_TRUE(msg.toByteArray(bytes));
        EXPECT_EQ(msg.fImageFormat, choice.expected);
    }

    TStudioMsg sixteen{QStringLiteral("s")};
    sixteen.fImage = QImage(20, 10, QImage::Format_RGB16);
    sixteen.fImage.fill(Qt::red);
    sixteen.fImageFormat = QStringLiteral("ZIP");
    QByteArray bytes;
    ASSERT_TRUE(sixteen.toByteArray(bytes));
    TStudioMsg read{QString()};
    ASSERT_TRUE(read.fromByteArray(bytes));
    EXPECT_EQ(read.fImage.format(), QImage::Format_RGB32);
    EXPECT_EQ(read.fCompanionImage.format(), QImage::Format_RGB16);
    EXPECT_EQ(read.fCompanionImage, sixteen.fImage);

    QByteArray empty;
    TStudioMsg request{QStringLiteral("s")};
    request.fImageFormat = QStringLiteral("PNG");
    request.toByteArray(empty);
    TStudioMsg keeps{QString()};
    keeps.fImage = flat;
    EXPECT_TRUE(keeps.fromByteArray(empty));
    EXPECT_EQ(keeps.fImage, flat);
}

TRemoteEventMsg RoundTrip(TRemoteEventMsg& sent) {
    QByteArray bytes;
    EXPECT_TRUE(sent.toByteArray(bytes));
    TRemoteEventMsg read(TRemoteEventMsg::ERemoteCommand(0), QString());
    EXPECT_TRUE(read.fromByteArray(bytes));
    return read;
}

TEST_F(ShareChannelMessages, RemoteEventsCarryTheirCommandsFields) {
    QImage shape(16, 16, QImage::Format_ARGB32);
    shape.fill(qRgba(0, 0, 0, 128));
    for (const qint16 command : {1, 11}) {
        SCOPED_TRACE(command);
        TRemoteEventMsg sent(TRemoteEventMsg::ERemoteCommand(command), QStringLiteral("s"));
        sent.fVisible = true;
        sent.fPosition = QPoint(100, 200);
        sent.fHotSpot = QPoint(3, 4);
        sent.fHasImage = true;
        sent.fImage = shape;
        const TRemoteEventMsg read = RoundTrip(sent);
        EXPECT_EQ(read.fCommand, command);
        EXPECT_TRUE(read.fVisible);
        EXPECT_EQ(read.fPosition, sent.fPosition);
        EXPECT_EQ(read.fHotSpot, command == 11 ? sent.fHotSpot : QPoint(0, 0));
        EXPECT_EQ(read.fImage.convertToFormat(QImage::Format_ARGB32), shape);
    }

    TRemoteEventMsg points(TRemoteEventMsg::ERemoteCommand(2), QStringLiteral("s"));
    points.fPoints = {QPoint(1, 2), QPoint(3, 4)};
    EXPECT_EQ(RoundTrip(points).fPoints, QList<QPoint>({QPoint(1, 2), QPoint(3, 4)}));
    EXPECT_TRUE(points.fPoints.isEmpty());
    EXPECT_TRUE(RoundTrip(points).fPoints.isEmpty());

    TRemoteEventMsg key(TRemoteEventMsg::ERemoteCommand(3), QStringLiteral("s"));
    key.fCode = 65;
    key.fFlag = true;
    key.fPoint = QPoint(5, 6);
    const TRemoteEventMsg keyRead = RoundTrip(key);
    EXPECT_EQ(keyRead.fCode, 65);
    EXPECT_TRUE(keyRead.fFlag);
    EXPECT_EQ(keyRead.fPoint, QPoint(5, 6));

    TRemoteEventMsg numbers(TRemoteEventMsg::ERemoteCommand(6), QStringLiteral("s"));
    numbers.fFirstNumber = 1;
    numbers.fSecondNumber = 2;
    numbers.fThirdNumber = 3;
    numbers.fFlag = true;
    const TRemoteEventMsg numbersRead = RoundTrip(numbers);
    EXPECT_EQ(numbersRead.fFirstNumber, 1);
    EXPECT_EQ(numbersRead.fSecondNumber, 2);
    EXPECT_EQ(numbersRead.fThirdNumber, 3);
    EXPECT_TRUE(numbersRead.fFlag);

    TRemoteEventMsg data(TRemoteEventMsg::ERemoteCommand(8), QStringLiteral("s"));
    data.fFirstSmall = 1;
    data.fSecondSmall = 2;
    data.fThirdSmall = 3;
    data.fData = "raw";
    const TRemoteEventMsg dataRead = RoundTrip(data);
    EXPECT_EQ(dataRead.fFirstSmall, 1);
    EXPECT_EQ(dataRead.fSecondSmall, 2);
    EXPECT_EQ(dataRead.fThirdSmall, 3);
    EXPECT_EQ(dataRead.fData, "raw");
}

TEST_F(ShareChannelMessages, PointerWithoutShapeOrWithAnOversizedOne) {
    TRemoteEventMsg bare(TRemoteEventMsg::kRemotePointer, QStringLiteral("s"));
    bare.fImage = QImage(4, 4, QImage::Format_RGB32);
    QByteArray bytes;
    bare.toByteArray(bytes);
    TRemoteEventMsg read(TRemoteEventMsg::ERemoteCommand(0), QString());
    read.fImage = QImage(2, 2, QImage::Format_RGB32);
    read.fromByteArray(bytes);
    EXPECT_EQ(read.fImage.size(), QSize(2, 2));

    // A PNG header announcing 20000 x 20000 pixels, under any header text.
    const QByteArray png = PngAnnouncing(20000, 20000);
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        out.setVersion(kShareStreamVersion);
        out << QStringLiteral("anything") << QStringLiteral("s") << qint16(1) << qint32(0) << true << QPoint(1, 1)
            << true << qint32(1);
        out.writeRawData(png.constData(), png.size());
    }
    LoggerCapture log;
    const quint64 before = PeakBytes();
    TRemoteEventMsg cursor(TRemoteEventMsg::ERemoteCommand(0), QString());
    EXPECT_TRUE(cursor.fromByteArray(huge));
    EXPECT_LT(PeakBytes() - before, 64ull << 20);
    EXPECT_TRUE(log.contains(QStringLiteral("TPeerPicture::decode() picture of 20000 x 20000 pixels refused")));
    EXPECT_EQ(cursor.fPosition, QPoint(1, 1));
    EXPECT_TRUE(cursor.fImage.isNull());
}

}  // namespace
