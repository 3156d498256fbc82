// A registry share's state: what a newcomer is sent, the cursor messages,
// the breakout group in the documents and the expiry of cached images.
#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"

using namespace Meshtide::Test;

namespace {

// Moved on by the case, read by the transport thread too.
std::atomic<quint64> gTicks{0};
quint64 Ticks() { return gTicks.load(); }

class ShareState : public ShareRegistryTest {
protected:
    void SetUp() override {
        gTicks = 100000;
        TSystem::SetTickSource(&Ticks);
        ShareRegistryTest::SetUp();
    }
    void TearDown() override {
        ShareRegistryTest::TearDown();
        TSystem::SetTickSource(nullptr);
    }
    // Files a kept image as the share's own processing would.
    static void keep(TSharingMgr::TShare& share, TSharingMgr::TShareImage image) {
        TSharingMgr::TShare::TImpl& state = share.impl();
        TWriteLocker locker(&state.lock);
        if (image.rects().isEmpty()) {
            state.bases.insert(image.version(), image);
            state.latestBaseVersion = qMax(state.latestBaseVersion, image.version());
        } else {
            state.deltas.insert(image.version(), image);
            state.latestDeltaVersion = qMax(state.latestDeltaVersion, image.version());
        }
    }
    static QJsonObject documentOf(const TSessionMsg& msg) { return QJsonDocument::fromJson(msg.GetJson()).object(); }
};

QList<QByteArray> BytesOf(const QList<TSessionMsg>& msgs) {
    QList<QByteArray> bytes;
    for (const TSessionMsg& msg : msgs) bytes << msg.GetBytes();
    return bytes;
}

TEST_F(ShareState, ANewcomerGetsTheDescriptionTheLatestBaseAndTheStripsAfterIt) {
    TSharingMgr::TShare share = receivedShare(QStringLiteral("a.b.c"));
    EXPECT_EQ(BytesOf(share.msgs()), BytesOf({share.infoMsg()}));

    const QList<QRect> cell = {QRect(0, 0, 10, 10)};
    TSharingMgr::TShareImage base5 = Base(QStringLiteral("a.b.c"), 5, CellFrame(5));
    TSharingMgr::TShareImage strip6 = Delta(QStringLiteral("a.b.c"), 6, FlatFrame(10, 10, qRgb(6, 6, 6)), cell);
    TSharingMgr::TShareImage strip8 = Delta(QStringLiteral("a.b.c"), 8, FlatFrame(10, 10, qRgb(8, 8, 8)), cell);
    TSharingMgr::TShareImage strip4 = Delta(QStringLiteral("a.b.c"), 4, FlatFrame(10, 10, qRgb(4, 4, 4)), cell);
    for (const auto& image : {base5, strip4, strip6, strip8}) keep(share, image);
    share.setCursorVisible(true);
    share.setCursorPos(QPoint(3, 4));

    QList<TSessionMsg> expected = {share.infoMsg()};
    for (TSharingMgr::TShareImage image : {base5, strip6, strip8}) image.msgs(expected);
    expected << share.cursorPosMsg() << share.cursorVisibleMsg();
    EXPECT_EQ(BytesOf(share.msgs()), BytesOf(expected));
    EXPECT_FALSE(share.impl().deltas.contains(7));
}

TEST_F(ShareState, CursorSettersRebuildOnlyOnChange) {
    TSharingMgr::TShare share = receivedShare(QStringLiteral("a.b.c"));
    EXPECT_TRUE(share.setCursorVisible(true));
    const TSessionMsg first = share.cursorVisibleMsg();
    EXPECT_FALSE(share.setCursorVisible(true));
    EXPECT_EQ(share.cursorVisibleMsg().ConstData(), first.ConstData()) << "not rebuilt";
    EXPECT_EQ(first.GetBytes().mid(5).toHex(), QByteArray("0500612e622e6301"));

    QImage arrow = FlatFrame(8, 8, qRgb(0, 0, 0));
    EXPECT_TRUE(share.setCursor(arrow, QPoint(1, 1)));
    EXPECT_FALSE(share.setCursor(arrow, QPoint(1, 1)));
    EXPECT_TRUE(share.setCursor(arrow, QPoint(2, 3)));
    int offset = 0;
    const TSessionMsg cursor = share.cursorImageMsg(offset);
    EXPECT_EQ(cursor.GetCommand(), TSessionMsg::kCmd_ShareCursorImage);
    EXPECT_EQ(offset, 5 + 7 + 8);
    EXPECT_EQ(cursor.GetBytes().mid(12, 8).toHex(), QByteArray("0200000003000000"));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(cursor.GetBytes().mid(offset), "PNG"));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), arrow);
    EXPECT_EQ(share.cursor(), arrow);
}

TEST_F(ShareState, BreakoutReachesEveryPresentMessageWhileMetadataIsOn) {
    registry().setCacheLifetime(1000);
    TSharingMgr::TShare share = receivedShare(QStringLiteral("a.b.c"));
    EXPECT_EQ(documentOf(share.infoMsg()).value("handshake").toObject().value("breakout").toString(), "0");
    share.setCursorPos(QPoint(5, 6));
    share.setBreakout(3);
    // The description names the sharer; a cursor message whoever it came from (nobody yet).
    for (const auto& [msg, user] : {std::make_pair(share.infoMsg(), "9"), std::make_pair(share.cursorPosMsg(), "0")}) {
        const QJsonObject handshake = documentOf(msg).value("handshake").toObject();
        EXPECT_EQ(handshake.value("breakout").toString(), "3");
        EXPECT_EQ(handshake.value("sessionid").toString(), "3");
        EXPECT_EQ(handshake.value("userid").toString(), QLatin1String(user));
    }
    EXPECT_EQ(share.cursorVisibleMsg().GetCommand(), 0) << "absent stays absent";

    registry().setCacheLifetime(0);
    TSharingMgr::TShare quiet = receivedShare(QStringLiteral("d.e.f"));
    quiet.setBreakout(3);
    EXPECT_TRUE(quiet.infoMsg().GetJson().isEmpty());
}

TEST_F(ShareState, OldImagesExpireButTheLatestBaseAndNewerStripsStay) {
    for (int lifetime : {0, 1000}) {
        SCOPED_TRACE(lifetime);
        registry().setCacheLifetime(lifetime);
        TSharingMgr::TShare share = receivedShare(QStringLiteral("a.b.c"));
        const QList<QRect> cell = {QRect(0, 0, 10, 10)};
        keep(share, Base(QStringLiteral("a.b.c"), 4, CellFrame(4)));
        gTicks += 1500;
        keep(share, Base(QStringLiteral("a.b.c"), 6, CellFrame(6)));
        keep(share, Delta(QStringLiteral("a.b.c"), 7, FlatFrame(10, 10, qRgb(7, 7, 7)), cell));
        gTicks += 1500;
        {
            TWriteLocker locker(&share.impl().lock);
            share.impl().expireCache();
        }
        EXPECT_EQ(share.hasBase(4), lifetime == 0);
        EXPECT_TRUE(share.hasBase(6));
        EXPECT_EQ(share.diff(7).version(), 7);
    }
}

TEST_F(ShareState, AnEmptyShareHasNothing) {
    const TSharingMgr::TShare share;
    EXPECT_TRUE(share.msgs().isEmpty());
    EXPECT_TRUE(share.cursor().isNull());
    for (int version : {-1, 0, 1}) EXPECT_FALSE(share.hasBase(version));
}

TEST_F(ShareState, TheDescriptionCarriesItsGeometryAndRegions) {
    const QRegion screen = QRegion(0, 0, 100, 100) - QRegion(10, 10, 5, 5);
    const TSharingMgr::TShare share(&registry(), QStringLiteral("a.b.c"), 1, 9, QStringLiteral("c7"),
                                    QRect(QPoint(-10, 20), QPoint(629, 499)), QSize(200, 200), screen,
                                    QRegion(0, 0, 8, 8), 60, 50, TSessionConfig::kColorDepth16Bit, {},
                                    TSessionScope::FromFCID(4), true);
    const TSessionMsg info = share.infoMsg();
    EXPECT_EQ(info.GetCommand(), TSessionMsg::kCmd_ShareInfo);
    EXPECT_EQ(info.GetTag(), 9u);
    EXPECT_EQ(info.GetScope().GetScopeParam(), 4u);
    const QByteArray fixed = QByteArray::fromHex("0500612e622e63" "02006337" "f6ffffff" "14000000"
                                                 "80020000" "e0010000" "3c00" "3200" "02" "04000000");
    const QByteArray bytes = info.GetBytes().mid(5);
    ASSERT_EQ(bytes.left(fixed.size()).toHex(), fixed.toHex());
    QByteArray regions = bytes.mid(fixed.size());
    QDataStream stream(&regions, QIODevice::ReadOnly);
    stream.setVersion(QDataStream::Qt_5_2);
    QRegion screenRead;
    QRegion clipRead;
    stream >> screenRead >> clipRead;
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(screenRead, screen);
    EXPECT_EQ(clipRead, QRegion(0, 0, 8, 8));
}

}  // namespace
