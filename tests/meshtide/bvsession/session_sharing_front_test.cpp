// The session manager's block-grid sharing front: own shares as the fake
// server receives them, received shares through the slots (delivered queued from
// another thread, as the transport thread delivers them), the queries, the
// content search and the bounds on what a peer may announce.
#include "meshtide/bvStudio/PeerPicture.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMgr_SharingInfo.h"
#include "meshtide/bvutils/idcode.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

using namespace Meshtide::Test;

namespace {

// Leaves the quality at the format's default. A JPEG made here is therefore compared through a
// decoder, while the cursor's PNG is compared by its bytes.
QByteArray coded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A new share's blocks equal filled() with black, which lets the tests compare an untouched block
// directly.
QImage filled(const QSize& size, QRgb color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The process's peak size in KiB.
qint64 vmPeakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // The label is 7 characters long; what follows is padding, the number and its unit, so
    // trimming and taking the first word leaves the number. A missing file or line gives -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool hasEntry(const LoggerCapture& log, ELogType type, const QString& text) {
    // Looks through the whole log, so order and repetition don't matter, but the text must match
    // in full and the entry must carry no context.
    for (const auto& entry : log.entries())
        if (entry.type == type && entry.text == text && entry.context.isEmpty()) return true;
    return false;
}

// Runs a manager against a server that answers nothing, so what sent() returns comes from the
// manager's own calls. Received shares are played in through its slots by name, in the way the
// transport would call them.
class SharingFront : public SessionMgrHostTest {
protected:
    void SetUp() override {
        SessionMgrHostTest::SetUp();
        // A queued call copies its arguments by type name, so both types must be registered before
        // the first deliver() that uses them.
        qRegisterMetaType<QList<int>>("QList<int>");
        qRegisterMetaType<TSessionMsg>("TSessionMsg");
        fManager = std::make_unique<TSessionMgr>(nullptr);
        // Holds a reference to the manager, so it is created after it, and TearDown resets it
        // first.
        fServer = std::make_unique<QuietSession>(*fManager);
        ASSERT_TRUE(fServer->connect());
    }
    void TearDown() override {
        fServer.reset();
        fManager.reset();
        SessionMgrHostTest::TearDown();
    }

    // The slot called queued from a thread of its own, then its event run.
    template <typename... TArgs>
    void deliver(const char* slot, TArgs... args) {
        // The thread only posts the call; the slot runs in the next statement, on the test's
        // thread. Joining first guarantees that the event is queued by then, and keeps the
        // arguments, captured by reference, alive while the thread uses them. Tests can thus check
        // signals right after deliver() without waiting.
        std::thread([&] { QMetaObject::invokeMethod(fManager.get(), slot, Qt::QueuedConnection, args...); }).join();
        QCoreApplication::sendPostedEvents(fManager.get());
    }
    // The screen region is the whole rectangle and the clip region is empty. An announcement with
    // an empty content ID means the end of a share, so content must not be empty here.
    void announce(const QString& id, const QString& content, const QRect& rect, const QSize& block) {
        deliver("OnSharingInfo", Q_ARG(QString, id), Q_ARG(QString, content), Q_ARG(QRect, rect), Q_ARG(QSize, block),
                Q_ARG(QRegion, QRegion(rect)), Q_ARG(QRegion, QRegion()));
    }
    // Nothing in the bytes is relied on for the format: png tells the slot which decoder applies.
    void delta(const QString& id, int index, const QByteArray& bytes, bool png) {
        deliver("OnSharingDelta", Q_ARG(QString, id), Q_ARG(int, index), Q_ARG(QByteArray, bytes), Q_ARG(bool, png));
    }
    // Goes to destination 7, the number that the announcement and the end of a share carry. The
    // result is an empty string when the size or the grid is refused.
    QString ownShare(const QRect& rect = QRect(0, 0, 1000, 700), const QSize& block = QSize(256, 256)) {
        return fManager->CreateShare("c1", rect, block, QRegion(rect), QRegion(0, 0, 10, 10), TSessionScope::FromFCID(7));
    }

    std::unique_ptr<TSessionMgr> fManager;
    // What reached the server that answers nothing.
    QStringList sent() { return fServer->inbox().received(); }

    std::unique_ptr<QuietSession> fServer;
};

TEST_F(SharingFront, OwnShareAnnouncementUpdatesCursorAndEnd) {
    LoggerCapture log;
    // The hole makes the region more than one rectangle, so the comparison after the round trip
    // would notice if only the bounding rectangle were sent.
    const QRegion screen = QRegion(0, 0, 1000, 700) - QRegion(10, 10, 5, 5);
    const QRegion clip(0, 0, 10, 10);
    ASSERT_TRUE(fServer->inbox().hold());
    const QString id = fManager->CreateShare("c1", QRect(-5, 3, 1000, 700), QSize(256, 256), screen, clip,
                                             TSessionScope::FromFCID(7));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(hasEntry(log, eLogDebug,
                         QStringLiteral("TSessionMgr::CreateShare() shareID=%1 contentID=c1 scrn=1000x700 blk=256x256 dest=7")
                             .arg(id)));
    ASSERT_EQ(sent().size(), 1);
    // The order on the wire is ID, content, area size, block size, destination and then the
    // origin. The origin is signed but travels as 32 unsigned bits: -5 goes out as 0xFFFFFFFB.
    const QByteArray head = Wire::text(id) + Wire::text("c1") + Wire::u32(1000) + Wire::u32(700) + Wire::u32(256) +
                            Wire::u32(256) + Wire::u32(7) + Wire::u32(quint32(-5)) + Wire::u32(3);
    const QString announced = sent()[0];
    ASSERT_TRUE(announced.startsWith(Wire::entry(224, head))) << announced.toStdString();
    // What follows the fixed head is two serialized regions, screen first and clip second. They
    // are read back and compared as regions, which does not tie the test to their byte form.
    QDataStream stream(QByteArray::fromHex(announced.mid(Wire::entry(224, head).size()).toLatin1()));
    QRegion screenBack, clipBack;
    stream >> screenBack >> clipBack;
    EXPECT_EQ(screenBack, screen);
    EXPECT_EQ(clipBack, clip);
    EXPECT_EQ(fServer->inbox().priorities(), QList<int>{3});

    // An unchanged (black) picture sends and logs nothing.
    ASSERT_TRUE(fServer->inbox().clear());
    // Starts at 99 so that the 0 below proves that UpdateShare wrote it.
    unsigned int bytes = 99;
    QImage picture = filled(QSize(1000, 700), qRgb(0, 0, 0));
    fManager->UpdateShare(id, picture, bytes);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(sent().isEmpty());
    // A change inside block 5 (column 1, row 1): its message and the closing one.
    for (int y = 300; y < 310; ++y)
        for (int x = 300; x < 310; ++x) picture.setPixel(x, y, qRgb(200, 30, 30));
    // The square from 300 to 309 lies within 256 to 511 on both axes, so with 4 columns the one
    // block touched is 1 * 4 + 1 = 5.
    fManager->UpdateShare(id, picture, bytes);
    const QStringList blocks = sent();
    ASSERT_EQ(blocks.size(), 2);
    // The command number depends on how the block was coded, so the check accepts either and pins
    // down the ID and the index that follow it.
    EXPECT_TRUE(blocks[0].startsWith("225:" + (Wire::text(id) + Wire::u32(5)).toHex()) ||
                blocks[0].startsWith("230:" + (Wire::text(id) + Wire::u32(5)).toHex()));
    // The closing message has the index -1, sent as 0xFFFFFFFF, and carries no picture bytes.
    EXPECT_EQ(blocks[1], Wire::entry(225, Wire::text(id) + Wire::u32(0xFFFFFFFFu)));
    // Each entry is a three-digit command, a colon and two hex digits per byte. Dropping 4
    // characters and halving gives the parameter bytes, and each message adds 5 more: an entry
    // with 40 hex digits counts as 25 bytes. The closing message counts too, although the log line
    // speaks of one block.
    const unsigned int lengths = unsigned((blocks[0].size() - 4) / 2 + 5 + (blocks[1].size() - 4) / 2 + 5);
    EXPECT_EQ(bytes, lengths);
    EXPECT_TRUE(hasEntry(log, eLogDebug, QStringLiteral("TSessionMgr::UpdateShare() sent 1 blocks (%1 bytes)").arg(lengths)));
    // The own record is brought up to date by the same call that sends, and so serves as the base
    // for the next comparison.
    EXPECT_EQ(fManager->GetShareImage(id).pixel(305, 305), qRgb(200, 30, 30));

    // Cursor setters send on a change only.
    ASSERT_TRUE(fServer->inbox().clear());
    // Each setter is called twice with the same value, so six calls give three messages. A
    // negative coordinate is accepted: -2 is sent as 0xFFFFFFFE.
    fManager->SetShareCursorPos(id, QPoint(4, -2));
    fManager->SetShareCursorPos(id, QPoint(4, -2));
    fManager->SetShareCursorVisible(id, true);
    fManager->SetShareCursorVisible(id, true);
    const QImage arrow = filled(QSize(8, 8), qRgb(1, 2, 3));
    fManager->SetShareCursorImage(id, arrow, QPoint(1, 1));
    fManager->SetShareCursorImage(id, arrow, QPoint(1, 1));
    const QStringList cursor = sent();
    ASSERT_EQ(cursor.size(), 3);
    EXPECT_EQ(cursor[0], Wire::entry(228, Wire::text(id) + Wire::u32(4) + Wire::u32(quint32(-2))));
    EXPECT_EQ(cursor[1], Wire::entry(229, Wire::text(id) + Wire::u8(1)));
    // The hot spot comes before the picture, whose PNG bytes fill the rest of the message.
    EXPECT_EQ(cursor[2], Wire::entry(227, Wire::text(id) + Wire::u32(1) + Wire::u32(1) + coded(arrow, "PNG")));

    // The end: empty content, four zeros and the destination.
    ASSERT_TRUE(fServer->inbox().clear());
    fManager->DestroyShare(id);
    EXPECT_EQ(sent(), QStringList{Wire::entry(224, Wire::text(id) + Wire::text("") + Wire::u32(0) +
                                                              Wire::u32(0) + Wire::u32(0) + Wire::u32(0) + Wire::u32(7))});
    EXPECT_TRUE(hasEntry(log, eLogDebug, "TSessionMgr::DestroyShare() shareID=" + id));
    // The record is gone after the first call, so the second one logs an error and sends nothing;
    // the count below stays at the one message of the real end.
    fManager->DestroyShare(id);
    EXPECT_TRUE(hasEntry(log, eLogError, "TSessionMgr::DestroyShare() shareID=" + id + " FAILED!"));
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(SharingFront, ReceivedSharesThroughTheSlots) {
    LoggerCapture log;
    QSignalSpy created(fManager.get(), &TSessionMgr::sigShareCreated);
    QSignalSpy destroyed(fManager.get(), &TSessionMgr::sigShareDestroyed);
    QSignalSpy image(fManager.get(), &TSessionMgr::sigShareImageChanged);
    QSignalSpy images(fManager.get(), &TSessionMgr::sigShareImagesChanged);
    QSignalSpy cursor(fManager.get(), &TSessionMgr::sigShareCursorChanged);
    QSignalSpy cursorPos(fManager.get(), &TSessionMgr::sigShareCursorPosChanged);

    const QRect rect(0, 0, 1000, 700);
    announce("p1", "c9", rect, QSize(256, 256));
    EXPECT_EQ(created.size(), 1);
    EXPECT_TRUE(hasEntry(log, eLogDebug,
                         "TSessionMgr::OnSharingInfo() creating share id=p1 contentID=c9 scrn=1000x700 blk=256x256"));
    EXPECT_EQ(fManager->GetShareBlockSize("p1"), QSize(256, 256));
    EXPECT_EQ(fManager->GetShareScreenRegion("p1"), QRegion(rect));
    // A second announcement under a known ID neither replaces the record nor raises the signal,
    // even though its values are the same.
    announce("p1", "c9", rect, QSize(256, 256));
    EXPECT_EQ(created.size(), 1);
    EXPECT_TRUE(hasEntry(log, eLogError,
                         "TSessionMgr::OnSharingInfo() creating share id=p1 contentID=c9 scrn=1000x700 blk=256x256 "
                         "FAILED, ALREADY EXISTS!"));
    // The echo of an own announcement, and the end of an own share.
    const QString own = ownShare();
    // The server may relay an own announcement back. Its ID is already known, so it creates
    // nothing and viewers are not told of it.
    announce(own, "c1", rect, QSize(256, 256));
    EXPECT_EQ(created.size(), 1);
    // An empty content ID marks the end of a share, but an incoming end must not remove an own
    // share: its content can still be queried afterwards, and only DestroyShare ends it.
    deliver("OnSharingInfo", Q_ARG(QString, own), Q_ARG(QString, QString()), Q_ARG(QRect, QRect()), Q_ARG(QSize, QSize()),
            Q_ARG(QRegion, QRegion()), Q_ARG(QRegion, QRegion()));
    EXPECT_TRUE(hasEntry(log, eLogError, "TSessionMgr::OnSharingInfo() destroying share id=" + own + " FAILED!"));
    EXPECT_EQ(fManager->GetShareContentID(own), "c1");
    EXPECT_TRUE(destroyed.isEmpty());

    // Blocks: a JPEG lands, bytes that are no picture change nothing.
    const QImage red = filled(QSize(256, 256), qRgb(250, 0, 0));
    delta("p1", 5, coded(red, "JPG"), false);
    ASSERT_EQ(image.size(), 1);
    EXPECT_EQ(image[0], (QList<QVariant>{"p1", 5}));
    // JPEG loses detail, so the expected block is the same bytes put through the decoder and not
    // the red picture itself.
    EXPECT_EQ(fManager->GetShareImage("p1", 5), TPeerPicture::decode(coded(red, "JPG"), "JPG"));
    delta("p1", 6, QByteArray("not a picture"), false);
    // This has the form of the closing message that UpdateShare sends, index -1 and no bytes. It
    // changes no block and raises no signal.
    delta("p1", -1, QByteArray(), false);
    // The picture is valid here, so it is the ownership that stops it: a received block must not
    // overwrite an own share.
    delta(own, 1, coded(red, "PNG"), true);
    EXPECT_EQ(image.size(), 1);
    // The block that got unreadable bytes still has the black it started with.
    EXPECT_EQ(fManager->GetShareImage("p1", 6), filled(QSize(256, 256), qRgb(0, 0, 0)));

    // Delta lists: missing, own, received.
    deliver("OnSharingDeltaList", Q_ARG(QString, "nope"), Q_ARG(QList<int>, QList<int>{1}));
    deliver("OnSharingDeltaList", Q_ARG(QString, own), Q_ARG(QList<int>, (QList<int>{1, 2})));
    deliver("OnSharingDeltaList", Q_ARG(QString, "p1"), Q_ARG(QList<int>, (QList<int>{3, 4})));
    EXPECT_TRUE(hasEntry(log, eLogError, "TSessionMgr::OnSharingDeltaList() share id=nope updating 1 blocks FAILED!"));
    EXPECT_TRUE(hasEntry(log, eLogWarning,
                         "TSessionMgr::OnSharingDeltaList() share id=" + own + " updating 2 blocks ignored, from myself"));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0][1].value<QList<int>>(), (QList<int>{3, 4}));

    // Cursors emit on a change only; own shares are left alone.
    const QImage arrow = filled(QSize(8, 8), qRgb(9, 9, 9));
    // The second round repeats the first one's values and must stay silent. That leaves one
    // position signal and two cursor signals, one for visibility and one for the picture.
    for (int i = 0; i < 2; ++i) {
        deliver("OnSharingCursorPos", Q_ARG(QString, "p1"), Q_ARG(QPoint, QPoint(3, 4)));
        deliver("OnSharingCursorVisible", Q_ARG(QString, "p1"), Q_ARG(bool, true));
        deliver("OnSharingCursorImage", Q_ARG(QString, "p1"), Q_ARG(QByteArray, coded(arrow, "PNG")),
                Q_ARG(QPoint, QPoint(2, 2)));
    }
    deliver("OnSharingCursorPos", Q_ARG(QString, own), Q_ARG(QPoint, QPoint(3, 4)));
    // Bytes that can't be decoded are dropped together with the hot spot sent with them, so the
    // query below still finds (2, 2) and the 8 x 8 picture.
    deliver("OnSharingCursorImage", Q_ARG(QString, "p1"), Q_ARG(QByteArray, QByteArray("junk")), Q_ARG(QPoint, QPoint()));
    EXPECT_EQ(cursorPos.size(), 1);
    EXPECT_EQ(cursor.size(), 2);
    bool visible = false;
    QPoint position, hotSpot;
    QImage picture;
    ASSERT_TRUE(fManager->GetShareCursorInfo("p1", visible, position, picture, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(3, 4));
    EXPECT_EQ(hotSpot, QPoint(2, 2));
    EXPECT_EQ(picture.size(), QSize(8, 8));

    // The end of a received share.
    deliver("OnSharingInfo", Q_ARG(QString, "p1"), Q_ARG(QString, QString()), Q_ARG(QRect, QRect()), Q_ARG(QSize, QSize()),
            Q_ARG(QRegion, QRegion()), Q_ARG(QRegion, QRegion()));
    // One signal in all: the refused end of the own share earlier raised none.
    EXPECT_EQ(destroyed.size(), 1);
    EXPECT_TRUE(hasEntry(log, eLogDebug, "TSessionMgr::OnSharingInfo() destroying share id=p1"));
    EXPECT_TRUE(fManager->GetShareContentID("p1").isEmpty());
}

TEST_F(SharingFront, QueriesOfAMissingShareAnswerTheirDefaults) {
    EXPECT_EQ(fManager->GetShareBlockSize("x"), QSize(0, 0));
    EXPECT_TRUE(fManager->GetShareScreenRect("x").isNull());
    EXPECT_TRUE(fManager->GetShareContentID("x").isEmpty());
    EXPECT_TRUE(fManager->GetShareImage("x").isNull());
    EXPECT_TRUE(fManager->GetShareImage("x", 0).isNull());
    EXPECT_TRUE(fManager->GetShareClipRegion("x").isEmpty());
    EXPECT_TRUE(fManager->GetShareScreenRegion("x").isEmpty());
    EXPECT_TRUE(fManager->GetShareIDForContentID("c1").isEmpty());
    // The outputs start with values that differ from any default, so the checks below show that a
    // failed query leaves all four as they were.
    bool visible = true;
    QPoint position(7, 7), hotSpot(8, 8);
    QImage image = filled(QSize(1, 1), qRgb(1, 1, 1));
    EXPECT_FALSE(fManager->GetShareCursorInfo("x", visible, position, image, hotSpot));
    EXPECT_TRUE(visible);
    EXPECT_EQ(position, QPoint(7, 7));
    EXPECT_EQ(hotSpot, QPoint(8, 8));
    EXPECT_FALSE(image.isNull());
    // UpdateShare differs from the cursor query here: it sets its output to 0 for a missing share
    // too, so a caller may add up the result without checking the ID.
    unsigned int bytes = 3;
    fManager->UpdateShare("x", QImage(), bytes);
    EXPECT_EQ(bytes, 0u);
    // A setter on a missing share does nothing, and no message goes out for an ID that no record
    // backs.
    fManager->SetShareCursorPos("x", QPoint(1, 1));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SharingFront, ContentSearchReadsTheContentContexts) {
    TSessionGroupMgr* groups = fManager->fGroupMgr;
    // Registers a content with the group manager, since the search reads the type and the context
    // from there and not from the share.
    const auto open = [&](const QString& id, int type, const QString& context) {
        groups->HandleContentOpened(TContentItem::kContentShared, id, "N", TContentType(TContentType::ETypes(type), "T"), TAgendaItem(), 0, 1,
                                    0, context);
    };
    // Opens the content, announces a share for it, asks, and ends the share again. The content
    // stays open, so g2 also shows that g1's content no longer answers once its share has ended.
    // The answer is taken before the end is delivered.
    const auto search = [&](const QString& content, int type, const QString& context, const QString& asked) {
        open(content, type, context);
        announce("s-" + content, content, QRect(0, 0, 16, 16), QSize(16, 16));
        const QString found = fManager->FindMatchingShareIDForSharingContent(asked);
        deliver("OnSharingInfo", Q_ARG(QString, "s-" + content), Q_ARG(QString, QString()), Q_ARG(QRect, QRect()),
                Q_ARG(QSize, QSize()), Q_ARG(QRegion, QRegion()), Q_ARG(QRegion, QRegion()));
        return found;
    };
    // For kTypeVoradav the context must have exactly two parts around a colon; the answer is built
    // from them, each padded to eight digits, whatever was asked. A part that is no number becomes
    // 0, as in "x:7". For kTypeSharing the text asked for must equal the whole first field: "ab"
    // does not find "abc", and a context without a comma never matches. Another type finds nothing
    // even with a matching context.
    struct TCase {
        const char* content;
        int type;
        const char* context;
        const char* asked;
        QString found;
    } const cases[] = {
        {"g1", TContentType::kTypeVoradav, "12:345", "whatever", "Voradav[00000012][00000345]"},
        {"g2", TContentType::kTypeVoradav, "12345", "12345", ""},
        {"g3", TContentType::kTypeVoradav, "1:2:3", "1", ""},
        {"g4", TContentType::kTypeVoradav, "x:7", "", "Voradav[00000000][00000007]"},
        {"a1", TContentType::kTypeSharing, "abc,5,-1,full,1", "abc", "s-a1"},
        {"a2", TContentType::kTypeSharing, "abc,5,-1,full,1", "ab", ""},
        {"a3", TContentType::kTypeSharing, "abc", "abc", ""},
        {"o1", 3, "abc,5", "abc", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(search(c.content, c.type, c.context, c.asked), c.found) << c.content;
}

TEST_F(SharingFront, AnnouncementsBeyondTheBoundsMakeNoRecord) {
    LoggerCapture log;
    QSignalSpy created(fManager.get(), &TSessionMgr::sigShareCreated);
    // Each row breaks a bound on the sides or the grid. In "blocks", 4096 / 16 = 256 columns and
    // 4097 / 16 rounds up to 257 rows, so 65,792 blocks, above the 65,536 allowed. In "pixels",
    // blocks of one pixel would make 268,435,456 of them.
    struct TCase {
        const char* id;
        QRect rect;
        QSize block;
    } const refused[] = {
        {"zero", QRect(0, 0, 100, 100), QSize(0, 0)},
        {"negative", QRect(0, 0, 100, 100), QSize(-1, 16)},
        {"wide", QRect(0, 0, 30000, 100), QSize(16, 16)},
        {"empty", QRect(0, 0, 0, 100), QSize(16, 16)},
        {"blocks", QRect(0, 0, 4096, 4097), QSize(16, 16)},
        {"pixels", QRect(0, 0, 16384, 16384), QSize(1, 1)},
    };
    // The peak never falls, so a large buffer shows up in the later reading even if it was freed
    // at once.
    const qint64 before = vmPeakKiB();
    for (const TCase& c : refused) {
        announce(c.id, "c", c.rect, c.block);
        // The log repeats the sizes as announced, negative and zero ones included.
        EXPECT_TRUE(hasEntry(log, eLogError,
                             QStringLiteral("TSessionMgr::OnSharingInfo() creating share id=%1 contentID=c scrn=%2x%3 "
                                            "blk=%4x%5 FAILED!")
                                 .arg(c.id)
                                 .arg(c.rect.width())
                                 .arg(c.rect.height())
                                 .arg(c.block.width())
                                 .arg(c.block.height())))
            << c.id;
        EXPECT_TRUE(fManager->GetShareContentID(c.id).isEmpty()) << c.id;
    }
    // Far edges that wrapped around the wire's 32 bits.
    announce("wrapped", "c", QRect(QPoint(-1371255227, 0), QPoint(927223364, 9)), QSize(16, 16));
    EXPECT_TRUE(hasEntry(log, eLogError,
                         "TSessionMgr::OnSharingInfo() creating share id=wrapped contentID=c scrn=2298478592x10 "
                         "blk=16x16 FAILED!"));
    // The limit is 64 MiB, in KiB. A single 16384 x 16384 picture at four bytes a pixel would need
    // 1 GiB, so the bounds must be checked before anything is allocated.
    EXPECT_LT(vmPeakKiB() - before, 64 * 1024);
    EXPECT_TRUE(created.isEmpty());
    // Own shares obey the same bounds. A refused one returns an empty ID and is not announced.
    EXPECT_TRUE(ownShare(QRect(0, 0, 100, 100), QSize(0, 0)).isEmpty());
    EXPECT_TRUE(ownShare(QRect(0, 0, 16384, 16384), QSize(1, 1)).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    // 65,536 blocks is allowed.
    announce("most", "c", QRect(0, 0, 4096, 4096), QSize(16, 16));
    EXPECT_EQ(created.size(), 1);
}

TEST_F(SharingFront, RegistryMessagesReachTheShareRegistry) {
    QRegion region(0, 0, 32, 32);
    QByteArray regions;
    {
        // Written in the order the message expects, the screen region first and then an empty clip
        // region. The inner scope ends the stream before the bytes are used.
        QDataStream stream(&regions, QIODevice::WriteOnly);
        stream << region << QRegion();
    }
    TSessionMsg info(TSessionMsg::kCmd_ShareInfo, 128);
    // The type of each argument selects the AddParam overload, so the casts and the u suffixes are
    // part of the message's layout and have to stay. The chain stops at the first parameter that
    // can't be added.
    ASSERT_TRUE(info.AddParam(QString("u.v.w")) && info.AddParam(QString("c1")) && info.AddParam(0u) &&
                info.AddParam(0u) && info.AddParam(32u) && info.AddParam(32u) && info.AddParam((unsigned short)60) &&
                info.AddParam((unsigned short)60) && info.AddParam((unsigned char)3) && info.AddParam(7u) &&
                info.AddParam(regions));
    deliver("OnShareMsgReceived", Q_ARG(TSessionMsg, info));
    // The manager only passes the message on: the share turns up in fSharingMgr under the ID sent,
    // and nothing goes back to the server.
    EXPECT_EQ(fManager->fSharingMgr->shareContentID("u.v.w"), "c1");
    EXPECT_TRUE(sent().isEmpty());
}

// The viewers' queries from a second thread while the slots apply and an
// own share updates.
TEST_F(SharingFront, QueriesFromAnotherThreadWhileSharesChange) {
    // Both shares have 4 x 4 = 16 blocks, which is why i % 16 below stays within the grid. They
    // exist before the second thread starts, so its queries find them from the first round.
    const QString own = ownShare(QRect(0, 0, 64, 64), QSize(16, 16));
    announce("p1", "c9", QRect(0, 0, 64, 64), QSize(16, 16));
    std::atomic<bool> done{false};
    // Covers queries of the received share, of the own one, and both searches by content. The
    // results are dropped: what counts is that they can run while the other thread changes the
    // same records.
    std::thread viewer([&] {
        while (!done) {
            fManager->GetShareImage("p1");
            fManager->GetShareImage(own, 3);
            fManager->GetShareBlockSize("p1");
            fManager->GetShareIDForContentID("c9");
            fManager->FindMatchingShareIDForSharingContent("x");
        }
    });
    const QByteArray jpeg = coded(filled(QSize(16, 16), qRgb(0, 200, 0)), "JPG");
    for (int i = 0; i < 40; ++i) {
        unsigned int bytes = 0;
        fManager->UpdateShare(own, filled(QSize(64, 64), qRgb(i, 0, 0)), bytes);
        // The slots are called directly on the test's thread, with no event in between, so the
        // changes follow each other closely and overlap with the queries.
        fManager->OnSharingDelta("p1", i % 16, jpeg, false);
        fManager->OnSharingCursorPos("p1", QPoint(i, i));
    }
    // Must come before join(), as the viewer loops until it sees the flag. It is atomic because
    // both threads use it.
    done = true;
    viewer.join();
    // The last round has i = 39, and its picture must have survived the concurrent reads
    // unchanged.
    EXPECT_EQ(fManager->GetShareImage(own).pixel(1, 1), qRgb(39, 0, 0));
}

// Needs a session that really connects, because the cookie in the share IDs comes from the
// server's scenario: its "class" of 5 is what GetCookie() returns.
class SharingFrontSession : public SessionMgrSessionTest {
protected:
    QJsonObject scenario() const override { return QJsonObject{{"keep_alive_seconds", 60}, {"class", 5}}; }
};

TEST_F(SharingFrontSession, OwnShareIdsComeFromTheCookieTheOwnIdAndTheCounter) {
    ASSERT_TRUE(connected());
    ASSERT_EQ(fManager->GetCookie(), 5);
    // Set by hand to a value different from the cookie and the counter, so a swapped part of the
    // ID would show.
    fManager->fGroupMgr->fMyFCID = 12;
    Meshtide::Test::ServerInbox inbox(*fManager, fHarness->server());
    // Drops what connecting has sent, so the final count covers the two announcements alone.
    ASSERT_TRUE(inbox.clear());
    // The arguments are the same each time, so the IDs can differ by the counter alone.
    const auto share = [&] {
        return fManager->CreateShare("c1", QRect(0, 0, 64, 64), QSize(32, 32), QRegion(), QRegion(),
                                     TSessionScope::FromFCID(7));
    };
    // The parts are coded one by one and joined by hyphens. The counter starts at 1 and grows with
    // each share, so a second share of the same content gets an ID of its own while the first
    // still exists.
    EXPECT_EQ(share(), EncodeID(5) + "-" + EncodeID(12) + "-" + EncodeID(1));
    EXPECT_EQ(share(), EncodeID(5) + "-" + EncodeID(12) + "-" + EncodeID(2));
    EXPECT_EQ(inbox.received().size(), 2);
}

}  // namespace
