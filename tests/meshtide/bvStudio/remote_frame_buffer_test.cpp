// The remote frame buffer: shares of the registry composed and announced in
// batches, the content keys they match, share messages and frame cells, the
// cursor and its follow rule, and the bounds on peer-announced sizes.
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QRegExp>

#include <gtest/gtest.h>

#include <thread>

#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "tests/meshtide/bvStudio/remote_frame_buffer_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

using namespace Meshtide::Test;
using TestSupport::spinUntil;

namespace {

// Checks the frame buffer against a registry fed by the fixture's helpers and against messages
// built by hand, without a joined session. A started buffer works in its own thread and is judged
// by the events it emits, which may include extra empty passes. A buffer that is not started is
// called directly, and a RemoteFrameBufferProbe reads the wake flag, the dirty rectangle and the
// cursor it left behind. Taking the wake flag or the dirty rectangle also resets it, so the checks
// of one step do not see what an earlier step caused.
QImage Flat(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Quality 95 is still lossy, so pixels that went through here are compared with Near() instead of
// for equality.
QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

QByteArray Streamed(std::function<void(QDataStream&)> write) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Has to come before the first write, since the layout QDataStream gives a type can depend on
    // the version.
    stream.setVersion(kShareStreamVersion);
    write(stream);
    return bytes;
}

TShareMsg Msg(TShareMsg::EShareMsgType type, const QByteArray& payload = QByteArray()) {
    TShareMsg msg(QStringLiteral("K"), type);
    msg.fPayload = payload;
    return msg;
}

TShareMsg Geometry(QSize size) {
    TShareMsg msg(QStringLiteral("K"), TShareMsg::kShareMsgGeometry);
    msg.fFrameSize = size;
    msg.fRect = QRect(QPoint(0, 0), size);
    return msg;
}

// Close enough for a JPEG of a flat colour.
bool Near(QRgb a, QRgb b) {
    // Differences up to 7 in a channel pass and 8 fails; alpha is left out.
    return qAbs(qRed(a) - qRed(b)) < 8 && qAbs(qGreen(a) - qGreen(b)) < 8 && qAbs(qBlue(a) - qBlue(b)) < 8;
}

// Reads the peak of the address space, which never falls and also counts memory that was reserved
// but not touched. The difference of two readings therefore shows a large allocation made in
// between, even if it was freed again. Where the file or the line does not exist the result is -1.
qint64 PeakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Cell numbers start at 1, and the cell whose number equals the count ends its frame. fSizeFlag
// keeps its default here; a test sets it where the cell is to create the back buffer.
TStudioMsg Cell(int number, int count, int type, QPoint position, const QImage& image) {
    TStudioMsg msg(QStringLiteral("K"));
    msg.fCellNumber = qint16(number);
    msg.fCellCount = qint16(count);
    msg.fType = type;
    msg.fCellPosition = position;
    msg.fImage = image;
    msg.fScreenRegion = QRegion(0, 0, 100, 80);
    msg.fFrameSize = QSize(100, 80);
    return msg;
}

using RemoteFrameBuffer = RemoteFrameBufferTest;

TEST_F(RemoteFrameBuffer, RegistryShareIsComposedAndItsStripsAnnounced) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    std::unique_ptr<FrameBufferEvents> events;
    // Started before the share exists, so the share reaches the buffer through a notice and not
    // through the look at start.
    auto buffer = started("abc", events);
    const QImage first = CellPicture(120, 80, 1);
    const QString id = share("c1", first);
    // The share's picture may come a pass after its announcement.
    ASSERT_TRUE(spinUntil([&] { return events->events().contains(Modified(QRect(0, 0, 120, 80))); }));
    // Passes that drew nothing can fall in between, and how many depends on timing. The filter
    // keeps the resize and rectangles at the origin whose width begins with 1.
    EXPECT_EQ(events->events().filter(QRegExp("^(resized|modified 0,0 1)")),
              (QStringList{"resized 120x80", Modified(QRect(0, 0, 120, 80))}));
    EXPECT_EQ(buffer->buffer(), first);

    QImage second = first;
    QPainter(&second).fillRect(QRect(10, 0, 10, 10), Qt::red);
    QPainter(&second).fillRect(QRect(30, 20, 10, 10), Qt::blue);
    events->clear();
    update(id, second, {QRect(10, 0, 10, 10), QRect(30, 20, 10, 10)});
    // The first share's second wake-up may still be served, by an empty pass.
    ASSERT_TRUE(spinUntil([&] { return !events->drawnRects().isEmpty(); }, 10000));
    // Bounding rectangle of both strips: x from 10 to 40, y from 0 to 30, although only two
    // squares of 10 x 10 changed.
    EXPECT_EQ(events->drawnRects().first(), QRect(10, 0, 30, 30));
    EXPECT_EQ(buffer->buffer(), fViewer->fSharingMgr->shareImage(id));
    EXPECT_EQ(buffer->buffer().pixel(15, 5), qRgb(255, 0, 0));
    finish(buffer);
}

TEST_F(RemoteFrameBuffer, UpdatesBetweenTwoPassesAreAnnouncedOnce) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = started("abc", events);
    QImage frame = CellPicture(500, 20, 1);
    const QString id = share("c1", frame);
    ASSERT_TRUE(spinUntil([&] { return events->events().contains(Modified(QRect(0, 0, 500, 20))); }));
    events->clear();
    RemoteFrameBufferProbe probe(*buffer);
    // The held thread cannot finish its pass, so the dirty areas of the updates pile up. Together
    // the 50 squares cover x 0 to 500 and the upper 10 of 20 rows.
    probe.hold();
    for (int i = 0; i < 50; ++i) {
        QPainter(&frame).fillRect(QRect(i * 10, 0, 10, 10), Qt::green);
        update(id, frame, {QRect(i * 10, 0, 10, 10)});
        if (i == 0) {
            // Let the thread take this wake and wait in the held pass, so
            // the wakes that follow come during it (generous: the thread
            // checks run the buffer's thread many times slower). A pass it
            // began just before the hold, for a wake of its own, keeps this
            // wake pending instead; that pass is then the held one and the
            // checks below hold for it alike.
            spinUntil([&] { return !probe.wakePending(); }, 30000);
        }
    }
    probe.release();
    ASSERT_TRUE(events->waitFor(1));
    const QList<QRect> modified = events->modifiedRects();
    EXPECT_TRUE(modified.first().contains(QRect(0, 0, 500, 10))) << modified.first().height();
    // A wake-up taken during the held pass is served by one more, empty.
    for (const QRect& later : modified.mid(1)) EXPECT_TRUE(later.isEmpty());
    finish(buffer);
}

TEST_F(RemoteFrameBuffer, ContentItemsGiveTheKeysTheyMatch) {
    // A bare abc is no sharing context, while the one with five fields gives its first as the key.
    // The voradav kind takes two numbers: 5:7 matches, 5:7:9 and 57 do not. The last row has a
    // fitting first field under another content type and still fails.
    const struct {
        int type;
        QString context;
        QString key;
        bool matches;
    } cases[] = {
        {TContentType::kTypeSharing, "abc,5,-1,full,1", "abc", true},
        {TContentType::kTypeSharing, "abc", "abc", false},
        {TContentType::kTypeSharing, "abd,5,-1,full,1", "abc", false},
        {TContentType::kTypeVoradav, "5:7", TAppShareMgr::voradavId(5, 7), true},
        {TContentType::kTypeVoradav, "5:7:9", TAppShareMgr::voradavId(5, 7), false},
        {TContentType::kTypeVoradav, "57", TAppShareMgr::voradavId(57, 0), false},
        {TContentType::kTypeSlatewell, "abc,5", "abc", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.context));
        const QString content = QStringLiteral("c%1").arg(++n);
        openContent(content, c.type, c.context);
        const QString id = share(content, CellPicture(40, 30, n));
        TRemoteFrameBuffer buffer(c.key, nullptr);
        buffer.onShareCreated(id);
        // isValid() tells of a match because a share that is taken up gives the buffer its back
        // buffer.
        EXPECT_EQ(buffer.isValid(), c.matches);
    }
}

TEST_F(RemoteFrameBuffer, ADestroyedShareLeavesItsLastPicture) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    const QImage first = CellPicture(60, 40, 1);
    const QString id = share("c1", first);
    TRemoteFrameBuffer buffer("abc", nullptr);
    buffer.onShareCreated(id);
    ASSERT_EQ(buffer.buffer(), first);
    buffer.onShareDestroyed(id);
    // Only the buffer was told of the end. The share then gets picture 2, so a buffer still bound
    // to the id would show it after the next notice.
    update(id, CellPicture(60, 40, 2), {QRect(0, 0, 60, 40)});
    buffer.onShareUpdated(id, {QRect(0, 0, 60, 40)});
    EXPECT_EQ(buffer.buffer(), first);
}

TEST_F(RemoteFrameBuffer, BlocksOfAZeroBlockSizeDrawNothing) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    const QString id = share("c1", CellPicture(60, 40, 1));
    TRemoteFrameBuffer buffer("abc", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    buffer.onShareCreated(id);
    // Taking up the share has set both; they are emptied so that what is read at the end comes
    // from the two block notices.
    probe.takeWake();
    probe.takeDirty();
    // The block-grid front knows no such share: its block size is 0 x 0.
    buffer.onShareImagesChanged(id, {0, 1});
    buffer.onShareImageChanged(id, 0);
    EXPECT_FALSE(probe.takeWake());
    EXPECT_EQ(probe.takeDirty(), QRect());
}

TEST_F(RemoteFrameBuffer, AShareThatExistsAlreadyIsShownAtStart) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    const QImage first = CellPicture(60, 40, 3);
    share("c1", first);
    auto buffer = std::make_unique<TRemoteFrameBuffer>("abc", nullptr);
    FrameBufferEvents events(*buffer);
    buffer->start();
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_EQ(events.events().mid(0, 2), (QStringList{"resized 60x40", Modified(QRect(0, 0, 60, 40))}));
    EXPECT_EQ(buffer->buffer(), first);
    finish(buffer);
}

TEST_F(RemoteFrameBuffer, APassBeforeAnyBackBufferAnnouncesNothingDrawn) {
    auto buffer = std::make_unique<TRemoteFrameBuffer>("abc", nullptr);
    FrameBufferEvents events(*buffer);
    buffer->start();
    // No share exists to cause a pass, so the wake is given by hand. The pass still announces a
    // size, 0x0, and an empty rectangle.
    RemoteFrameBufferProbe(*buffer).wake();
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_EQ(events.events(), (QStringList{"resized 0x0", Modified(QRect())}));
    finish(buffer);
}

TEST_F(RemoteFrameBuffer, StopDuringAPassEndsTheThreadAfterIt) {
    auto buffer = std::make_unique<TRemoteFrameBuffer>("abc", nullptr);
    FrameBufferEvents events(*buffer);
    TRemoteFrameBuffer* raw = buffer.get();
    // A lambda connected without a receiver object runs in the emitting thread, so stop() is
    // called from within the pass it is to end. Waiting for the thread there would never return.
    QObject::connect(raw, &TRemoteFrameBuffer::modified, [raw] { raw->stop(); });
    buffer->start();
    RemoteFrameBufferProbe(*buffer).wake();
    ASSERT_TRUE(spinUntil([&] { return buffer->isFinished(); }));
    EXPECT_EQ(events.modifiedEvents().size(), 1);
    buffer.reset();
}

TEST_F(RemoteFrameBuffer, ShareMessagesDrawAsTheirTypeSays) {
    TRemoteFrameBuffer buffer("K", nullptr);
    FrameBufferEvents events(buffer);
    RemoteFrameBufferProbe probe(buffer);
    TestSupport::QtMessageCapture messages;
    const QImage red = Flat(20, 10, qRgb(255, 0, 0));
    const QImage blue = Flat(10, 10, qRgb(0, 0, 255));
    const QByteArray zipBase = qCompress(Streamed([&](QDataStream& s) {
        QImage image = Flat(100, 80, qRgb(0, 255, 0));
        TShareImage::streamImageOut(s, image);
    }));
    // Block payloads begin with their count, then give a rectangle and its picture for each block.
    // In the zip kind the whole stream is compressed, in the jpg kind the pictures are.
    const QByteArray jpgBlocks = Streamed([&](QDataStream& s) {
        s << qint32(2) << QRect(0, 0, 20, 10) << quint32(0) << Jpeg(red) << QRect(50, 40, 20, 10) << quint32(0)
          << Jpeg(red);
    });
    const QByteArray zipBlocks = qCompress(Streamed([&](QDataStream& s) {
        QImage image = blue;
        s << qint32(2) << QRect(80, 0, 10, 10);
        TShareImage::streamImageOut(s, image);
        s << QRect(90, 70, 10, 10);
        TShareImage::streamImageOut(s, image);
    }));
    // Announces 5 blocks and holds one: that one is to be drawn, and reading has to end when the
    // data do.
    const QByteArray runsOut = Streamed([&](QDataStream& s) {
        s << qint32(5) << QRect(30, 30, 20, 10) << quint32(0) << Jpeg(red);
    });
    // The steps share one buffer and build on one another: a base picture before any geometry
    // wakes nothing, the first geometry creates the buffer, and the same geometry again wakes
    // without a resize. Dirty rectangles bound the blocks: 20 x 10 at (0,0) and at (50,40) give 70
    // x 50, and 10 x 10 at (80,0) and at (90,70) give 20 x 80 at (80,0).
    const struct {
        const char* what;
        TShareMsg msg;
        TRemoteFrameBuffer::EFrameType result;
        bool wakes;
        QRect dirty;
        QStringList events;
    } steps[] = {
        {"jpg base before a buffer", Msg(TShareMsg::kShareMsgJpgBaseline, Jpeg(red)), TRemoteFrameBuffer::kFrameImage,
         false, QRect(), {}},
        {"zip base before a buffer", Msg(TShareMsg::kShareMsgZipBaseline, zipBase), TRemoteFrameBuffer::kFrameNone,
         false, QRect(), {}},
        {"geometry", Geometry(QSize(100, 80)), TRemoteFrameBuffer::kFrameGeometry, true, QRect(), {"resized 100x80"}},
        {"zip base", Msg(TShareMsg::kShareMsgZipBaseline, zipBase), TRemoteFrameBuffer::kFrameImage, true,
         QRect(0, 0, 100, 80), {}},
        {"same geometry", Geometry(QSize(100, 80)), TRemoteFrameBuffer::kFrameGeometry, true, QRect(), {}},
        {"jpg blocks", Msg(TShareMsg::kShareMsgJpgCluster, jpgBlocks), TRemoteFrameBuffer::kFrameBlocks, true,
         QRect(0, 0, 70, 50), {}},
        {"negative count", Msg(TShareMsg::kShareMsgJpgCluster, Streamed([](QDataStream& s) { s << qint32(-3); })),
         TRemoteFrameBuffer::kFrameBlocks, true, QRect(), {}},
        {"stream runs out", Msg(TShareMsg::kShareMsgJpgCluster, runsOut), TRemoteFrameBuffer::kFrameBlocks, true,
         QRect(30, 30, 20, 10), {}},
        {"zip blocks", Msg(TShareMsg::kShareMsgZipCluster, zipBlocks), TRemoteFrameBuffer::kFrameBlocks, true,
         QRect(80, 0, 20, 80), {}},
        {"none", Msg(TShareMsg::kShareMsgNone), TRemoteFrameBuffer::kFrameNone, false, QRect(), {}},
        {"unknown", Msg(TShareMsg::EShareMsgType(9)), TRemoteFrameBuffer::kFrameNone, false, QRect(), {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        events.clear();
        TShareMsg msg = step.msg;
        EXPECT_EQ(buffer.handleShareMsg(msg), step.result);
        // Reading takes the value away as well, so the next step starts without this one's wake
        // and dirty area.
        EXPECT_EQ(probe.takeWake(), step.wakes);
        EXPECT_EQ(probe.takeDirty(), step.dirty);
        EXPECT_EQ(events.events(), step.events);
    }
    const QImage picture = buffer.buffer();
    // No block touches (60,20). Its green from the base picture shows that the repeated geometry
    // kept the buffer's content.
    EXPECT_EQ(picture.pixel(60, 20), qRgb(0, 255, 0));
    EXPECT_TRUE(Near(picture.pixel(5, 5), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(picture.pixel(35, 35), qRgb(255, 0, 0)));
    EXPECT_EQ(picture.pixel(95, 75), qRgb(0, 0, 255));
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains("Unknown TShareMsg type 9"));
}

TEST_F(RemoteFrameBuffer, FrameCellsWakeTheRunLoopAtTheLastCell) {
    TRemoteFrameBuffer buffer("K", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    TestSupport::QtMessageCapture messages;
    // Without fSizeFlag and before there is a back buffer the cell has nowhere to go and is
    // refused with a message.
    TStudioMsg early = Cell(1, 1, 2, QPoint(0, 0), Flat(10, 10, qRgb(9, 9, 9)));
    EXPECT_FALSE(buffer.handleMsg(early));
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains("TRemoteFrameBuffer::handleMsg fail"));

    TStudioMsg first = Cell(1, 3, 1, QPoint(0, 0), Flat(50, 40, qRgb(255, 0, 0)));
    // This cell brings the size, so the 100 x 80 back buffer exists from here on, though the frame
    // is not complete.
    first.fSizeFlag = 1;
    TStudioMsg second = Cell(2, 3, 2, QPoint(50, 0), Flat(50, 40, qRgb(0, 255, 0)));
    TStudioMsg third = Cell(3, 3, 2, QPoint(0, 40), Flat(50, 40, qRgb(0, 0, 255)));
    TRemoteEventMsg cursor(TRemoteEventMsg::kRemotePointer, "K");
    cursor.fVisible = true;
    cursor.fHasImage = true;
    cursor.fImage = Flat(4, 4, qRgb(1, 2, 3));
    cursor.fPosition = QPoint(70, 70);

    EXPECT_FALSE(buffer.handleMsg(first));
    EXPECT_TRUE(buffer.isValid());
    EXPECT_FALSE(probe.takeWake());
    buffer.handleCursorMsg(cursor);
    EXPECT_FALSE(probe.takeWake()) << "a cursor notice inside a frame";
    EXPECT_FALSE(buffer.handleMsg(second));
    EXPECT_FALSE(probe.takeWake());
    EXPECT_TRUE(buffer.handleMsg(third));
    EXPECT_TRUE(probe.takeWake());
    // The lower right quarter was never sent; the dirty rectangle covers it all the same.
    EXPECT_EQ(probe.takeDirty(), QRect(0, 0, 100, 80));
    EXPECT_EQ(probe.cursorRect(), QRect(70, 70, 4, 4));
    EXPECT_EQ(buffer.buffer().pixel(75, 20), qRgb(0, 255, 0));
    // A place beyond every screen (its sum would overflow) paints nothing.
    TStudioMsg far = Cell(1, 1, 2, QPoint(2147483600, 0), Flat(10, 10, qRgb(9, 9, 9)));
    // 2147483600 + 100 is 53 above the largest int. The cell is number 1 of 1, so handleMsg still
    // reports a finished frame.
    far.fOriginOffset = QPoint(100, 0);
    EXPECT_TRUE(buffer.handleMsg(far));
    EXPECT_EQ(probe.takeDirty(), QRect());
    TStudioMsg other = Cell(1, 1, 2, QPoint(0, 0), Flat(10, 10, qRgb(9, 9, 9)));
    other.fId = "other";
    EXPECT_FALSE(buffer.handleMsg(other));
    // The red is from the first cell of the frame: neither the far cell nor the one with the other
    // id has painted here.
    EXPECT_EQ(buffer.buffer().pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(RemoteFrameBuffer, AnEmptyBackBufferIsNoBackBuffer) {
    TRemoteFrameBuffer buffer("K", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    TestSupport::QtMessageCapture messages;
    probe.createBackBuffer(QSize(30, 20));
    EXPECT_TRUE(buffer.isValid());
    EXPECT_EQ(buffer.buffer().pixel(10, 10), qRgb(0, 0, 0)) << "a new back buffer is black";
    // A size of 0 x 0 takes the former buffer away. From here on drawImage and clear fail with a
    // message, while image() and copyImage() return null images silently, as the exact list of
    // messages below shows.
    probe.createBackBuffer(QSize(0, 0));
    EXPECT_FALSE(buffer.isValid());
    EXPECT_TRUE(buffer.image(true).isNull());
    EXPECT_TRUE(buffer.copyImage(false).isNull());
    EXPECT_FALSE(probe.drawImage(Flat(2, 2, 0), QPoint()));
    QImage none;
    buffer.clear(&none);
    EXPECT_EQ(messages.texts(QtDebugMsg), (QStringList{"Create back buffer 0,0", "TRemoteFrameBuffer::drawImage fail",
                                                       "TRemoteFrameBuffer::clear fail"}));
}

// Provides a white share, so that a black cursor can be told from the picture by one pixel. The
// share is made before a buffer exists; tests without a thread hand it over with onShareCreated.
class RemoteFrameBufferCursor : public RemoteFrameBufferTest {
protected:
    void SetUp() override {
        RemoteFrameBufferTest::SetUp();
        openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
        fShareId = share("c1", Flat(100, 80, qRgb(255, 255, 255)));
    }
    void TearDown() override {
        // Goes first, as it was given a scope of the viewer that belongs to the base class.
        fControl.reset();
        RemoteFrameBufferTest::TearDown();
    }
    // The coordinator controlling a share (the remote machine reported not
    // active: no session tells it otherwise).
    void controlling() {
        fControl = std::make_unique<TRemoteControlData>(nullptr);
        fControl->registerAsController();
        const TSessionScope group(fViewer, TSessionScope::kUserScopeAll, fViewer->GetMe().GetGroupID());
        fControl->OnRegisteredVariableSet(TSessionVariable("SharingId", "s1", group));
        ASSERT_TRUE(fControl->amIControlling());
        ASSERT_FALSE(fControl->remoteMachineActive());
    }
    // Image, visibility and position are set one by one at the sharer and delivered together, so
    // the viewer's registry holds the full state before a test calls onShareCursorChanged by hand.
    void cursorAt(QPoint position, bool visible, const QImage& image, QPoint hotSpot = QPoint()) {
        fSharer->fSharingMgr->setShareCursorImage(fShareId, image, hotSpot);
        fSharer->fSharingMgr->setShareCursorVisible(fShareId, visible);
        fSharer->fSharingMgr->setShareCursorPos(fShareId, position);
        deliver();
    }

    QString fShareId;
    std::unique_ptr<TRemoteControlData> fControl;
};

TEST_F(RemoteFrameBufferCursor, RegistryNoticesMoveTheCursorBesideThePicture) {
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = started("abc", events);
    cursorAt(QPoint(10, 20), true, Flat(5, 6, qRgb(0, 0, 0)));
    ASSERT_TRUE(spinUntil([&] { return events->events().contains("cursor 10,20"); }));
    const QStringList seen = events->events();
    // The move is announced after a pass flagged 1, so an event must precede it; with at 0 the
    // access to at - 1 below would be out of range.
    const int at = seen.indexOf("cursor 10,20");
    ASSERT_GT(at, 0);
    EXPECT_TRUE(seen[at - 1].startsWith("modified ") && seen[at - 1].endsWith(" 1")) << seen.join('|').toStdString();
    // The point (12,22) lies within the 5 x 6 cursor at (10,20). The cursor is added only to
    // pictures that ask for it, so moving or hiding it leaves nothing to repair in the back
    // buffer.
    EXPECT_EQ(buffer->buffer().pixel(12, 22), qRgb(255, 255, 255)) << "never drawn into the back buffer";
    EXPECT_EQ(buffer->image(true).pixel(12, 22), qRgb(0, 0, 0));
    EXPECT_EQ(buffer->copyImage(true).pixel(12, 22), qRgb(0, 0, 0));
    EXPECT_EQ(buffer->image(false).pixel(12, 22), qRgb(255, 255, 255));
    finish(buffer);
}

TEST_F(RemoteFrameBufferCursor, WhileControllingOnlyTheFirstNoticeMoves) {
    TRemoteFrameBuffer buffer("abc", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    buffer.onShareCreated(fShareId);
    probe.takeWake();
    controlling();
    cursorAt(QPoint(10, 20), true, Flat(5, 6, qRgb(0, 0, 0)));
    buffer.onShareCursorChanged(fShareId);
    EXPECT_TRUE(probe.takeWake());
    EXPECT_EQ(probe.cursorRect(), QRect(10, 20, 5, 6));
    cursorAt(QPoint(40, 40), true, Flat(7, 7, qRgb(0, 0, 0)), QPoint(2, 3));
    // While controlling, a later notice still brings picture, hot spot and visibility, but no
    // position and no wake.
    buffer.onShareCursorChanged(fShareId);
    EXPECT_FALSE(probe.takeWake());
    EXPECT_EQ(probe.cursorRect(), QRect(10, 20, 5, 6)) << "the position stays";
    EXPECT_EQ(probe.cursorHotSpot(), QPoint(2, 3));
    // The new 7 x 7 picture at (10,20) ends at (16,26), a pixel that the old 5 x 6 one did not
    // reach.
    EXPECT_EQ(buffer.image(true).pixel(16, 26), qRgb(0, 0, 0)) << "the new picture at the old place";
    cursorAt(QPoint(40, 40), false, Flat(7, 7, qRgb(0, 0, 0)), QPoint(2, 3));
    buffer.onShareCursorChanged(fShareId);
    EXPECT_EQ(buffer.image(true).pixel(12, 22), qRgb(255, 255, 255)) << "hidden";
}

TEST_F(RemoteFrameBufferCursor, TheLocalPointerPlacesTheCursorWithoutAnnouncingAMove) {
    std::unique_ptr<FrameBufferEvents> events;
    auto buffer = started("abc", events);
    buffer->setCursor(QPoint(30, 30));
    ASSERT_TRUE(events->waitFor(1));
    // The list is compared whole, so an announced cursor move would fail the test too.
    EXPECT_EQ(events->events(), QStringList{Modified(QRect())}) << "a hidden cursor dirties nothing";
    finish(buffer);
}

TEST_F(RemoteFrameBufferCursor, CursorMessagesOfTheMouseChannel) {
    TAppShareMgr manager(nullptr);
    manager.fCommandChannel = 3;
    manager.fMouseChannel = 4;
    TRemoteFrameBuffer buffer("abc", nullptr);
    RemoteFrameBufferProbe probe(buffer);
    buffer.onShareCreated(fShareId);
    probe.takeWake();
    probe.takeDirty();
    const auto bytes = [](TRemoteEventMsg::ERemoteCommand command, const QString& id, QPoint at) {
        TRemoteEventMsg msg(command, id);
        msg.fVisible = true;
        msg.fPosition = at;
        msg.fHotSpot = QPoint(1, 1);
        QByteArray data;
        msg.toByteArray(data);
        return data;
    };
    // The first three rows each have one thing wrong and the fourth cannot be decoded; none of
    // them may wake the buffer or move the cursor.
    const struct {
        const char* what;
        uchar channel;
        QByteArray data;
        bool moves;
    } cases[] = {
        {"another id", 4, bytes(TRemoteEventMsg::kRemotePointer, "other", QPoint(5, 5)), false},
        {"command 2", 4, bytes(TRemoteEventMsg::ERemoteCommand(2), "abc", QPoint(5, 5)), false},
        {"command channel", 3, bytes(TRemoteEventMsg::kRemotePointer, "abc", QPoint(5, 5)), false},
        {"undecodable", 4, QByteArray("\x01\x02", 2), false},
        {"pointer", 4, bytes(TRemoteEventMsg::kRemotePointer, "abc", QPoint(5, 6)), true},
        {"with hot spot", 4, bytes(TRemoteEventMsg::kRemotePointerWithHotSpot, "abc", QPoint(7, 8)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect before = probe.cursorRect();
        buffer.OnDataFromChannel(c.channel, c.data);
        EXPECT_EQ(probe.takeWake(), c.moves);
        // The two accepted pointers go to different places, (5,6) and (7,8), because a repeated
        // place would look like no move.
        EXPECT_EQ(probe.cursorRect() != before, c.moves);
    }
    EXPECT_EQ(probe.cursorHotSpot(), QPoint(1, 1));
}

TEST_F(RemoteFrameBuffer, PeerAnnouncedSizesAreBounded) {
    openContent("c1", TContentType::kTypeSharing, "abc,5,-1,full,1");
    TestSupport::QtMessageCapture messages;
    const qint64 before = PeakKiB();
    {
        TRemoteFrameBuffer buffer("K", nullptr);
        // At four bytes a pixel this would be 3,600,000,000 bytes, and the 20000 x 20000 cell
        // below 1,600,000,000.
        TShareMsg huge = Geometry(QSize(30000, 30000));
        EXPECT_EQ(buffer.handleShareMsg(huge), TRemoteFrameBuffer::kFrameNone);
        TStudioMsg cell = Cell(1, 1, 1, QPoint(0, 0), Flat(10, 10, 0));
        cell.fSizeFlag = 1;
        cell.fFrameSize = QSize(20000, 20000);
        EXPECT_FALSE(buffer.handleMsg(cell));
        EXPECT_FALSE(buffer.isValid());
        // An ordinary size, because without a back buffer a zip picture gets kFrameNone and the
        // next two messages would show nothing.
        TShareMsg small = Geometry(QSize(100, 80));
        buffer.handleShareMsg(small);
        // qCompress puts the uncompressed length in front as four big-endian bytes. Overwriting
        // them makes 64 bytes of content claim 2,000,000,000, which must not be reserved on the
        // sender's word.
        QByteArray declared = qCompress(QByteArray(64, 'x'));
        declared[0] = char(0x77);  // 2,000,000,000 bytes and more
        declared[1] = char(0x35);
        declared[2] = char(0x94);
        declared[3] = char(0x00);
        TShareMsg bomb = Msg(TShareMsg::kShareMsgZipBaseline, declared);
        EXPECT_EQ(buffer.handleShareMsg(bomb), TRemoteFrameBuffer::kFrameImage);
        TShareMsg bombBlocks = Msg(TShareMsg::kShareMsgZipCluster, declared);
        EXPECT_EQ(buffer.handleShareMsg(bombBlocks), TRemoteFrameBuffer::kFrameBlocks);
        // The two results above name the kind of message even though nothing was drawn: the
        // picture is still as black as it was created.
        EXPECT_EQ(buffer.buffer().pixel(50, 40), qRgb(0, 0, 0));
    }
    // The registry refuses such a share itself: filed as if it had not.
    const QRect wide(0, 0, 20000, 10);
    TSharingMgr& registry = *fViewer->fSharingMgr;
    // It belongs to c1, whose key abc the buffer below has, so a mismatch cannot explain the
    // refusal. At four bytes a pixel it needs 800,000 bytes, so its width has to be caught, not
    // its area.
    const TSharingMgr::TShare wideShare(&registry, "w.w.w", 3, 9, "c1", wide, QSize(200, 200), QRegion(wide),
                                        QRegion(), 60, 60, TSessionConfig::kColorDepthFull, registry.greyTable,
                                        TSessionScope::FromFCID(4), false);
    {
        // The lock ends with this block, before onShareCreated looks the share up in the same
        // registry.
        TWriteLocker locker(&registry.lock);
        registry.shares.insert("w.w.w", wideShare);
    }
    TRemoteFrameBuffer buffer("abc", nullptr);
    buffer.onShareCreated("w.w.w");
    EXPECT_FALSE(buffer.isValid());
    EXPECT_LT(PeakKiB() - before, 64 * 1024);
    // Five announcements were oversized; three messages with this word are expected, not one for
    // each.
    EXPECT_EQ(messages.texts(QtDebugMsg).filter("refused").size(), 3);
}

}  // namespace
