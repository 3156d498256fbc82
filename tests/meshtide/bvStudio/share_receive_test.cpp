// The registry's receiving side: messages of another participant's share,
// taken from what a fake server received from a sender registry or made by hand, applied to a
// registry of its own (no session manager, so it never sends).
#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/SharingMgr_ShareImpl.h"
#include "meshtide/bvutils/idcode.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/bvStudio/share_registry_fixture.h"
#include "tests/meshtide/support/logger_capture.h"

using namespace Meshtide::Test;

namespace {

// Rebuilds another participant's share in a second registry and checks its pictures, cursor,
// signals and returned messages. In the main test registry() acts as the sharer: take() collects
// what it sent and feedAll() hands that to fReceiver in the same order, which matters because the
// description must create the share before its image parts arrive. The remaining tests feed
// hand-made messages, to see how ids are split and that refused messages leave the receiver as it
// was.
QByteArray Stream(const QRegion& region) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kShareStreamVersion);
    stream << region;
    return bytes;
}

// The two regions are streamed back to back, the full 100x100 area and then an empty one, since a
// description carries both even when one has no rectangles.
TSessionMsg Info(const QString& shareId) {
    return InfoWithRegions(shareId, 100, Stream(QRegion(0, 0, 100, 100)) + Stream(QRegion()));
}

TSessionMsg End(const QString& shareId) { return TShareInfoMsg::endAnnouncement(shareId, 0xC000000Fu); }

// A registry of its own, as the roster's session model keeps one.
class ShareReceive : public ShareRegistryTest {
protected:
    void SetUp() override {
        ShareRegistryTest::SetUp();
        fReceiver = std::make_unique<TSharingMgr>(&fParent);
    }
    QList<TSessionMsg> feed(const TSessionMsg& msg) { return fReceiver->processShareMsg(msg, fLog); }
    QList<TSessionMsg> feedAll(const QList<TSessionMsg>& msgs) {
        QList<TSessionMsg> out;
        for (const TSessionMsg& msg : msgs) out += feed(msg);
        return out;
    }
    // What the sender sent since the last call.
    QList<TSessionMsg> take() {
        // Clearing after the copy makes each call return only new messages. Otherwise the
        // description would be fed a second time and refused because the share exists.
        QList<TSessionMsg> msgs;
        for (const TSent& s : sent()) msgs << s.msg;
        clearSent();
        return msgs;
    }
    TSharingMgr::TShare received(const QString& id) { return fReceiver->shares.value(id); }

    // Declared before fReceiver and therefore destroyed after it, so the object passed to the
    // receiver's constructor outlives the receiver.
    QObject fParent;
    std::unique_ptr<TSharingMgr> fReceiver;
    QStringList fLog;
};

TEST_F(ShareReceive, ASharersMessagesRebuildItsShare) {
    // The spies are set up before the first message, so the counts below cover the share's whole
    // life, from creation to end.
    QSignalSpy created(fReceiver.get(), &TSharingMgr::sigCreated);
    QSignalSpy updated(fReceiver.get(), &TSharingMgr::sigUpdated);
    QSignalSpy cursor(fReceiver.get(), &TSharingMgr::sigCursorChanged);
    QSignalSpy destroyed(fReceiver.get(), &TSharingMgr::sigDestroyed);
    const QString id = ownShare();
    registry().updateShare(id, CellFrame(0), {}, false);
    feedAll(take());
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0][0].toString(), id);
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0][1].value<QList<QRect>>(), QList<QRect>{QRect(0, 0, 100, 100)});
    // The encoding chosen by the sender decides how strict the comparison can be. JPEG loses
    // detail, so the picture only has to reach a PSNR of 30; otherwise it must match exactly,
    // after conversion to RGB32 because QImage also compares formats.
    const bool jpeg = registry().shares.value(id).latestBaseImage().isJpeg();
    if (jpeg)
        EXPECT_GE(Psnr(fReceiver->shareImage(id), CellFrame(0)), 30.0);
    else
        EXPECT_EQ(fReceiver->shareImage(id).convertToFormat(QImage::Format_RGB32), CellFrame(0));

    QImage next = CellFrame(0);
    const QList<QRect> changes = {QRect(0, 0, 10, 10), QRect(40, 40, 10, 10), QRect(80, 10, 10, 10)};
    // QRect's bottom() and right() are inclusive, hence the <= in both loops: a height of 10 from
    // y = 40 ends at 49.
    for (const QRect& change : changes)
        for (int y = change.top(); y <= change.bottom(); ++y)
            for (int x = change.left(); x <= change.right(); ++x) next.setPixel(x, y, qRgb(x * 2, 250, y * 2));
    registry().updateShare(id, next, changes, false);
    const QList<TSessionMsg> strip = take();
    ASSERT_EQ(strip.size(), 1);
    EXPECT_EQ(strip[0].GetCommand(), TSessionMsg::kCmd_ShareDeltaImage);
    EXPECT_EQ(feedAll(strip).size(), 1) << "passed on";
    ASSERT_EQ(updated.size(), 2);
    EXPECT_EQ(updated[1][1].value<QList<QRect>>(), changes);
    // A lossless strip on a JPEG base still leaves the untouched pixels inexact, so the exact
    // comparison needs both the base and the strip to be lossless.
    if (registry().shares.value(id).diff(2).isJpeg() || jpeg)
        EXPECT_GE(Psnr(fReceiver->shareImage(id), next), 30.0);
    else
        EXPECT_EQ(fReceiver->shareImage(id).convertToFormat(QImage::Format_RGB32), next);

    registry().setShareCursorPos(id, QPoint(12, 34));
    registry().setShareCursorVisible(id, true);
    registry().setShareCursorImage(id, FlatFrame(4, 4, qRgb(9, 9, 9)), QPoint(1, 1));
    feedAll(take());
    // Position, visibility and image each raise one signal, and none of the three is folded into
    // another.
    EXPECT_EQ(cursor.size(), 3);
    bool visible = false;
    QPoint position, hotSpot;
    QImage image;
    ASSERT_TRUE(fReceiver->shareCursorInfo(id, visible, position, image, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(12, 34));
    EXPECT_EQ(hotSpot, QPoint(1, 1));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), FlatFrame(4, 4, qRgb(9, 9, 9)));

    registry().destroyShare(id);
    const QList<TSessionMsg> ends = feedAll(take());
    ASSERT_EQ(destroyed.size(), 1);
    // The end is passed on as well, although the share it names has left the receiver's map by
    // then.
    EXPECT_EQ(ends.size(), 1);
    EXPECT_FALSE(fReceiver->shares.contains(id));
}

TEST_F(ShareReceive, ShareIdsWithThreeFieldsCarryTheSessionAndTheSharer) {
    // The first field decodes to the session and the second to the user, so 77 and 12 are expected
    // back. An id with only two fields, like "a.b", still makes a share, but both numbers stay 0.
    const QString three = EncodeID(77) + "." + EncodeID(12) + "." + EncodeID(1);
    for (const QString& id : {QStringLiteral("a.b"), three}) feed(Info(id));
    EXPECT_EQ(received("a.b").impl().sessionId, 0);
    EXPECT_EQ(received("a.b").userId(), 0);
    EXPECT_EQ(received(three).impl().sessionId, 77);
    EXPECT_EQ(received(three).userId(), 12);
    EXPECT_EQ(received(three).impl().blockSize, QSize(200, 200));
}

TEST_F(ShareReceive, RefusedMessagesChangeNothing) {
    LoggerCapture log;
    // This share is created before the spies exist, so its sigCreated does not count below. The
    // second description and the part with the reserved flag need it to be there.
    feed(Info("r.s.t"));
    const QString own = ownShare();
    QSignalSpy created(fReceiver.get(), &TSharingMgr::sigCreated);
    QSignalSpy updated(fReceiver.get(), &TSharingMgr::sigUpdated);
    QSignalSpy destroyed(fReceiver.get(), &TSharingMgr::sigDestroyed);
    // Puts a share made by the sending registry straight into the receiver's map. Messages for its
    // id are then refused because the share is an own one, not because the id is unknown.
    fReceiver->shares.insert(own, registry().shares.value(own));
    TPartFields reserved;
    reserved.shareId = "r.s.t";
    reserved.flags = 0x80;
    TPartFields unknown;
    unknown.shareId = "u.v.w";
    TPartFields ownPart;
    ownPart.shareId = own;
    TSessionMsg unreadableId(TSessionMsg::kCmd_ShareCursorPos, 16);
    // A single byte stands where the share id string is expected, so reading the id fails before
    // any share is looked up.
    unreadableId.AddParam(static_cast<unsigned char>(9));
    // An empty logged text means that the message is dropped silently. Only the three descriptions
    // and ends that name a share leave a line, both in the list passed in and as an error in the
    // logger.
    const struct {
        const char* name;
        TSessionMsg msg;
        QString logged;
    } cases[] = {
        {"second description", Info("r.s.t"),
         "TSharingMgr::processShareMsg() creating share id=r.s.t contentID=c1 scrn=(0,0)-[100x100] FAILED, ALREADY EXISTS!"},
        {"end of an unknown share", End("u.v.w"), "TSharingMgr::processShareMsg() destroying share id=u.v.w FAILED!"},
        {"end of an own share", End(own), "TSharingMgr::processShareMsg() destroying share id=" + own + " FAILED!"},
        {"reserved flag bit", Part(reserved), {}},
        {"unknown share's part", Part(unknown), {}},
        {"own share's part", Part(ownPart), {}},
        {"header only", TSessionMsg(TSessionMsg::kCmd_ShareInfo, 5), {}},
        {"231", TSessionMsg(TSessionMsg::ECommands(231), 8), {}},
        {"238", TSessionMsg(TSessionMsg::kCmd_ShareMetadata, 8), {}},
        {"unreadable share id", unreadableId, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLog.clear();
        EXPECT_TRUE(feed(c.msg).isEmpty());
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(fLog, QStringList{c.logged});
            bool error = false;
            // The captured entries pile up over all cases, so the search goes by type and exact
            // text instead of by position.
            for (const auto& entry : log.entries()) error = error || (entry.type == eLogError && entry.text == c.logged);
            EXPECT_TRUE(error);
        } else {
            EXPECT_TRUE(fLog.isEmpty());
        }
    }
    // The two are "r.s.t" and the inserted own share: no refused message added one, and neither
    // end announcement removed one.
    EXPECT_EQ(fReceiver->shares.size(), 2);
    EXPECT_EQ(created.size() + updated.size() + destroyed.size(), 0);
}

}  // namespace
