// The remote frame buffer in a session of the fake server: the process-wide
// manager (Lee) views, the channel peer (Ann) sends cursor messages on the
// sharing channels; a frame buffer destroyed while they keep coming.
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "tests/meshtide/bvStudio/remote_frame_buffer_fixture.h"
#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/support/event_loop_runner.h"

using namespace Meshtide::Test;
using TestSupport::spinUntil;

namespace {

// Runs a viewer's frame buffer inside a joined session: member 0 is the viewer whose managers feed
// the buffer, member 1 the peer that opens contents, creates shares and sends pointer messages
// through a ChannelPeer. Effects arrive by way of the event loop and, for a started buffer, its
// own thread, so the tests spin until a recorded event or a received datum shows up and compare
// afterwards. The fixture gives the sharing manager its channel numbers before a buffer is made. A
// started buffer has to be stopped and waited for before it is destroyed.
QByteArray Pointer(TRemoteEventMsg::ERemoteCommand command, const QString& id, QPoint at) {
    TRemoteEventMsg msg(command, id);
    msg.fVisible = true;
    msg.fPosition = at;
    QByteArray bytes;
    msg.toByteArray(bytes);
    return bytes;
}

class FrameBufferSessionTest : public SharedSessionTest {
protected:
    // The order counts: SetUp takes index 0 as the viewer side and index 1 as the peer, and the
    // shares are addressed to id(0).
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Ann", 102, TSessionConfig::kRoleParticipant}};
    }
    // An empty contents section: the default content types, sharing (101)
    // among them.
    DescriptionBuilder description() const override {
        DescriptionBuilder builder = SharedSessionTest::description();
        builder.section("Contents");
        return builder;
    }
    static void SetUpTestSuite() {
        // Qt reads this variable when the GUI application object is constructed, so it is set
        // ahead of the base set-up.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        SharedSessionTest::SetUpTestSuite();
    }
    // A failed assertion here skips the test body, but TearDown still runs. It copes with a
    // half-built fixture, because resetting an empty unique_ptr does nothing.
    void SetUp() override {
        SharedSessionTest::SetUp();
        ASSERT_TRUE(allConnected());
        fPeer = std::make_unique<ChannelPeer>(*fManagers[1]);
        fViewerSide = std::make_unique<ChannelPeer>(*fManagers[0]);
        for (const QString& name : {TAppShareMgr::commandChannel(), TAppShareMgr::cursorChannel()}) {
            ASSERT_TRUE(fPeer->open(name));
            ASSERT_TRUE(fViewerSide->open(name));
        }
        // Until the sharing manager opens its channels: the numbers the
        // server granted (one per name).
        fAppShare = std::make_unique<TAppShareMgr>(nullptr);
        fAppShare->fCommandChannel = fViewerSide->number(TAppShareMgr::commandChannel());
        fAppShare->fMouseChannel = fViewerSide->number(TAppShareMgr::cursorChannel());
    }
    // Reverse order of construction: the peers were built on the session's managers, so they go
    // before the base class tears the session down.
    void TearDown() override {
        fAppShare.reset();
        fViewerSide.reset();
        fPeer.reset();
        SharedSessionTest::TearDown();
    }
    // A started frame buffer with a back buffer, its first pass seen.
    std::unique_ptr<TRemoteFrameBuffer> viewing(std::unique_ptr<FrameBufferEvents>& events) {
        auto buffer = std::make_unique<TRemoteFrameBuffer>("K", nullptr);
        // Connected before start(), so that no announcement of the first pass is lost. The callers
        // declare their events pointer ahead of the buffer, which makes the buffer die first and
        // the recorder outlive the emitting thread.
        events = std::make_unique<FrameBufferEvents>(*buffer);
        buffer->start();
        TShareMsg geometry("K", TShareMsg::kShareMsgGeometry);
        geometry.fFrameSize = QSize(100, 80);
        geometry.fRect = QRect(0, 0, 100, 80);
        buffer->handleShareMsg(geometry);
        // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(spinUntil([&] { return !events->modifiedEvents().isEmpty(); }));
        events->clear();
        return buffer;
    }
    bool contentOfViewer(const QString& context, TContentItem& found) {
        QList<TContentItem> items;
        fManagers[0]->fGroupMgr->GetContent(items);
        for (const TContentItem& item : items)
            if (item.context() == context) {
                found = item;
                return true;
            }
        return false;
    }
    // Until the viewer's own sink of the channel has count data.
    bool viewerReceived(const QString& channel, int count) {
        return spinUntil([&] { return fViewerSide->received(channel).size() >= count; }, 20000);
    }

    std::unique_ptr<ChannelPeer> fPeer;
    std::unique_ptr<ChannelPeer> fViewerSide;
    std::unique_ptr<TAppShareMgr> fAppShare;
};

TEST_F(FrameBufferSessionTest, ThePeersRegistryShareIsComposed) {
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = std::make_unique<TRemoteFrameBuffer>("abc", nullptr);
    events = std::make_unique<FrameBufferEvents>(*buffer);
    buffer->start();
    fPeer->openContent(TContentType::kTypeSharing, "abc,5,-1,full,1");
    TContentItem item;
    // A share names its content by id, and the buffer finds its key, here abc, through that
    // content's context. So the viewer has to know the content before the share comes.
    ASSERT_TRUE(spinUntil([&] { return contentOfViewer("abc,5,-1,full,1", item); }, 20000));
    const QRect area(0, 0, 120, 80);
    const QImage frame = CellPicture(120, 80, 4);
    const QString shareId = fPeer->registry().createShare(item.id(), area, QRegion(area), QRegion(), 90, 90,
                                                          TSessionConfig::kColorDepthFull,
                                                          TSessionScope::FromFCID(id(0)));
    fPeer->registry().updateShare(shareId, frame, {}, false);
    ASSERT_TRUE(spinUntil([&] { return events->events().contains(Modified(area)); }, 20000))
        << events->events().join('|').toStdString();
    EXPECT_TRUE(events->events().contains("resized 120x80"));
    EXPECT_EQ(buffer->buffer(), fManagers[0]->fSharingMgr->shareImage(shareId));
    EXPECT_EQ(buffer->buffer(), frame);
    // Destroying a QThread that still runs aborts the program, so the thread is told to end and
    // then waited for.
    buffer->stop();
    buffer->wait();
}

TEST_F(FrameBufferSessionTest, ThePeersBlockGridBlocksAreDrawnAtTheirPlaces) {
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = std::make_unique<TRemoteFrameBuffer>("grid", nullptr);
    events = std::make_unique<FrameBufferEvents>(*buffer);
    buffer->start();
    fPeer->openContent(TContentType::kTypeSharing, "grid,5,-1,full,1");
    TContentItem item;
    ASSERT_TRUE(spinUntil([&] { return contentOfViewer("grid,5,-1,full,1", item); }, 20000));
    TSessionMgr& peer = fPeer->manager();
    const QRect area(0, 0, 1000, 700);
    // With blocks of 256 the 1000 x 700 area has four columns and three rows, numbered row by row
    // from 0 to 11.
    const QString shareId = peer.CreateShare(item.id(), area, QSize(256, 256), QRegion(area), QRegion(),
                                             TSessionScope::FromFCID(id(0)));
    ASSERT_TRUE(spinUntil([&] { return events->events().contains("resized 1000x700"); }, 20000));
    QImage screen(1000, 700, QImage::Format_RGB32);
    screen.fill(qRgb(0, 0, 200));
    QPainter(&screen).fillRect(QRect(768, 512, 232, 188), QColor(250, 250, 0));
    unsigned int bytes = 0;
    peer.UpdateShare(shareId, screen, bytes);
    // Block 11 is the last one, 232 x 188 at (768, 512); block 1 beside the first.
    ASSERT_TRUE(spinUntil([&] { return !fManagers[0]->GetShareImage(shareId, 11).isNull(); }, 20000));
    events->clear();
    // The list carries the share id and then the block numbers. It names 1 and 11 although the
    // whole screen was sent before: what is drawn follows the list, not the arrival of blocks.
    TSessionMsg list(TSessionMsg::kCmd_SharingDeltaList, 64);
    list.AddParam(shareId);
    list.AddParam(1u);
    list.AddParam(11u);
    ASSERT_TRUE(peer.SendMsg(list, TSessionMsg::ePriority3));
    ASSERT_TRUE(spinUntil([&] { return !events->drawnRects().isEmpty(); }, 20000));
    // Block 1 is 256 x 256 at (256, 0) and block 11 ends at (1000, 700), so their bounding
    // rectangle is 744 wide and 700 high.
    EXPECT_EQ(events->drawnRects().first(), QRect(256, 0, 744, 700));
    const QImage shown = buffer->buffer();
    EXPECT_EQ(shown.pixel(999, 699), qRgb(250, 250, 0));
    EXPECT_EQ(shown.pixel(300, 10), qRgb(0, 0, 200));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0)) << "block 0 was not listed";
    buffer->stop();
    buffer->wait();
}

TEST_F(FrameBufferSessionTest, ThePeersPointerOnTheMouseChannelMovesTheCursor) {
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = viewing(events);
    const QString mouse = TAppShareMgr::cursorChannel();
    const QString command = TAppShareMgr::commandChannel();
    ASSERT_TRUE(fPeer->send(mouse, Pointer(TRemoteEventMsg::kRemotePointer, "other", QPoint(5, 5)), fPeer->others()));
    ASSERT_TRUE(fPeer->send(mouse, Pointer(TRemoteEventMsg::ERemoteCommand(2), "K", QPoint(5, 5)), fPeer->others()));
    ASSERT_TRUE(fPeer->send(command, Pointer(TRemoteEventMsg::kRemotePointer, "K", QPoint(6, 6)), fPeer->others()));
    // The three messages above must not move the cursor. Waiting until they have reached the
    // viewer keeps a late one from going unnoticed.
    ASSERT_TRUE(viewerReceived(mouse, 2));
    ASSERT_TRUE(viewerReceived(command, 1));
    ASSERT_TRUE(fPeer->send(mouse, Pointer(TRemoteEventMsg::kRemotePointer, "K", QPoint(10, 20)), fPeer->others()));
    ASSERT_TRUE(spinUntil([&] { return events->events().contains("cursor 10,20"); }, 20000));
    const QStringList seen = events->events();
    // Two events in total, the pass with its cursor flag set and then the move, show that the
    // three earlier messages left no trace.
    ASSERT_EQ(seen.size(), 2) << seen.join('|').toStdString();
    EXPECT_TRUE(seen[0].startsWith("modified ") && seen[0].endsWith(" 1")) << seen[0].toStdString();
    buffer->stop();
    buffer->wait();
}

TEST_F(FrameBufferSessionTest, TheLocalPointerLeavesTheCursorWhileTheRemoteMachineIsActive) {
    TRemoteControlData control(nullptr);
    const QString channel = TRemoteControlData::kRemoteControlChannel;
    ASSERT_TRUE(fPeer->open(channel));
    ASSERT_TRUE(spinUntil([&] { return control.ready() == 1; }, 20000));
    // The peer is the controllee and tells that its own user is active.
    ASSERT_TRUE(fPeer->setVariable(TRemoteControlData::kRemoteControlControllee, QString::number(fPeer->id())));
    ASSERT_TRUE(spinUntil([&] { return control.controlleeId() == fPeer->id(); }, 20000));
    TRemoteControlEvent active("K", TRemoteControlEvent::kRC_ControlActive);
    // The flag sent is false, and remoteMachineActive() is expected to turn true from it.
    active.setActive(false);
    ASSERT_TRUE(fPeer->manager().SendData(fPeer->number(channel), "remote", active.text(),
                                          TSessionScope::FromFCID(id(0))));
    ASSERT_TRUE(spinUntil([&] { return control.remoteMachineActive(); }, 20000));
    TRemoteFrameBuffer buffer("K", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    // The buffer is never started, so no thread takes the wake flag. Draining it first means that
    // a wake seen below comes from setCursor.
    probe.takeWake();
    buffer.setCursor(QPoint(40, 40));
    EXPECT_FALSE(probe.takeWake());
}

TEST_F(FrameBufferSessionTest, ABufferDestroyedWhileThePeerSendsHearsNothingMore) {
    std::unique_ptr<FrameBufferEvents> events;
    auto owned = viewing(events);
    // Turns null when the object is destroyed, which is how the end of the test learns of the
    // deferred delete.
    QPointer<TRemoteFrameBuffer> buffer(owned.get());
    // Share updates of a third participant's registry share, handed to the
    // viewer's registry as they would be relayed.
    // What a server that answers nothing received from it.
    TSessionMgr sharer(nullptr);
    QuietSession sharerServer(sharer);
    ASSERT_TRUE(sharerServer.connect());
    const auto deliver = [&] {
        QStringList log;
        for (const TSessionMsg& msg : sharerServer.inbox().takeMessages())
            fManagers[0]->fSharingMgr->processShareMsg(msg, log);
    };
    // The session's server knows nothing of this content, so the viewer is told directly. The key
    // K in its context ties the share to the buffer under test.
    fManagers[0]->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, "c9", "S",
                                                 TContentType(TContentType::kTypeSharing, "Sharing"), TAgendaItem(),
                                                 -1, 0, 0, "K,5,-1,full,1");
    const QString shareId = sharer.fSharingMgr->createShare("c9", QRect(0, 0, 100, 80), QRegion(0, 0, 100, 80),
                                                            QRegion(), 90, 90, TSessionConfig::kColorDepthFull,
                                                            TSessionScope());
    sharer.fSharingMgr->updateShare(shareId, CellPicture(100, 80, 0), {}, false);
    deliver();
    const QString mouse = TAppShareMgr::cursorChannel();
    // Pointers and share updates alternate for 300 rounds, of which 199 come after the buffer was
    // stopped. The changed square walks over the 100 pixels of width, in round 37 at x 70.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(fPeer->send(mouse, Pointer(TRemoteEventMsg::kRemotePointer, "K", QPoint(i % 90, i % 70)),
                                fPeer->others()));
        sharer.fSharingMgr->updateShare(shareId, CellPicture(100, 80, i), {QRect(i % 10 * 10, 0, 10, 10)}, false);
        deliver();
        if (i == 100) {
            // Ownership leaves the unique_ptr because deleteLater() will do the deleting. The
            // thread must have ended by then. The object itself may live on for a while, so
            // notices can still come in for a stopped buffer.
            TRemoteFrameBuffer* raw = owned.release();
            raw->stop();
            raw->wait();
            raw->deleteLater();
        }
        // Every twentieth round lets queued events through, round 100 among them, directly after
        // the stop.
        if (i % 20 == 0) QCoreApplication::processEvents();
    }
    // Deferred deletes wait for the loop they were posted in; run them here.
    ASSERT_TRUE(spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return buffer.isNull();
    }));
    ASSERT_TRUE(viewerReceived(mouse, 300));
    // The share was filed past the server, so it is removed by hand as well.
    fManagers[0]->fSharingMgr->shares.clear();
}

}  // namespace
