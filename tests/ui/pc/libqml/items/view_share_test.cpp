// The two share views, offscreen: the collaboration share view over the
// session's roster and sharing manager, and the screen-share view over the
// core library's collaboration object.
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "platform/corlen/collaboration/frame_viewer.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/libqml/items/share_fixture.h"
#include "ui/pc/libqml/items/view_share.h"
#include "ui/pc/libqml/items/view_share_pyra.h"

namespace {

using namespace ShareTest;
using Corlen::Meshtide::TFrameViewer;

// The viewers are separate widgets that the views do not hand out, so they are picked from the
// application's whole widget list. That list has no promised order, so first() means something
// definite only while a single viewer exists.
QList<TFrameViewer*> frameViewers() {
    QList<TFrameViewer*> viewers;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<TFrameViewer*>(widget)) viewers << viewer;
    return viewers;
}

// Calls paint() directly, so neither a window nor the scene graph is involved. The item needs a
// size beforehand, because the image takes its dimensions from it. The black fill matters: a pixel
// the item leaves untouched cannot pass for a light grey or green background.
template <class Item>
QImage painted(Item& item) {
    QImage image(int(item.width()), int(item.height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

class ViewShareTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }

    // A view whose queued lookup has run.
    std::unique_ptr<QML::ViewShare> makeView(int w = 1000, int h = 1000) {
        auto view = std::make_unique<QML::ViewShare>();
        view->setSize(QSizeF(w, h));
        // The spy is in place before the events are processed, so the start made by the queued
        // lookup is counted. A second makeView() replaces it, leaving m_Started to count for the
        // latest view.
        m_Started = std::make_unique<QSignalSpy>(view.get(), &QML::ViewShare::shareStarted);
        QCoreApplication::processEvents();
        return view;
    }
    static bool showContent(QML::ViewShare& view) {
        // Starts as true so that a call that stores no result cannot pass for the expected false.
        bool shown = true;
        EXPECT_TRUE(QMetaObject::invokeMethod(&view, "showContent", Q_RETURN_ARG(bool, shown)));
        return shown;
    }

    // The views are locals of the test bodies, so they are destroyed while this session still
    // exists.
    Session m_Session;
    std::unique_ptr<QSignalSpy> m_Started;
};

TEST_F(ViewShareTest, WaitsWithoutContentAndShowsTheFirstOpenedItemWhateverItCarries) {
    auto view = makeView();
    // With no content to find, the lookup reports false and creates neither a share nor a viewer.
    EXPECT_FALSE(showContent(*view));
    EXPECT_EQ(m_Started->count(), 0);
    EXPECT_TRUE(frameViewers().isEmpty());

    // Not the controller's: any opened item ends the wait.
    m_Session.open(QStringLiteral("c9"), kOther, QStringLiteral("S9"), kOther);
    EXPECT_EQ(m_Started->count(), 1);
    TAppShare* share = m_Session.shares().share(QStringLiteral("S9"));
    ASSERT_TRUE(share);
    EXPECT_EQ(share->name(), QStringLiteral("MyShare"));
    EXPECT_EQ(share->fSharerID, int(kOther));
    // Content created by someone else asks for a base picture once; compare the own content
    // further down, which asks for none.
    EXPECT_EQ(share->baselineRequests(), 1);
    ASSERT_EQ(frameViewers().size(), 1);
    TFrameViewer* viewer = frameViewers().first();
    EXPECT_EQ(viewer->m_ShareId, QStringLiteral("S9"));
    EXPECT_TRUE(viewer->m_Viewing);
    EXPECT_TRUE(viewer->isActive());
    EXPECT_EQ(viewer->zoom(), kZoomAuto);
    EXPECT_EQ(viewer->size(), QSize(1000, 1000));
    // The widget is active and has the view's size but stays hidden, since the picture is painted
    // by the quick item.
    EXPECT_FALSE(viewer->isVisible());
}

// The constructor only queues the lookup. That is why a spy connected after construction still
// sees the start, and why the count is 0 before the events are processed and 1 after.
TEST_F(ViewShareTest, ControllersContentIsLookedUpAfterCreation) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = std::make_unique<QML::ViewShare>();
    QSignalSpy started(view.get(), &QML::ViewShare::shareStarted);
    EXPECT_EQ(started.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 1);
    // Showing, not waiting: a further opened item changes nothing.
    m_Session.open(QStringLiteral("c2"), kOther, QStringLiteral("S2"), kOther);
    EXPECT_EQ(started.count(), 1);
    // A share object appears when a view opens its content, so a null here shows that S2 was not
    // opened, beyond the missing signal.
    EXPECT_FALSE(m_Session.shares().share(QStringLiteral("S2")));
}

// The content's creator is the local user while the sharer is somebody else. The local user also
// holds the floor, which is one of the conditions for activating other people's content in the
// table further down, yet nothing is activated here.
TEST_F(ViewShareTest, OwnContentOfAnotherSharerOpensWithoutSyncOrBaseRequest) {
    m_Session.groups()->HandleGroupStatus(0, kMe, 0, -1, {}, false);
    m_Session.openForController(QStringLiteral("c1"), kMe, QStringLiteral("S1"), kOther);
    auto view = makeView();
    EXPECT_EQ(m_Started->count(), 1);
    EXPECT_EQ(m_Session.shares().share(QStringLiteral("S1"))->baselineRequests(), 0);
    EXPECT_EQ(m_Session.activations(), 0);
}

// Here the roles are swapped: another user created the content, but the sharer is the local user.
// The result true means that content was found and the wait is over, not that a picture is shown,
// so no start is signalled and no viewer is made.
TEST_F(ViewShareTest, TheLocalUsersOwnShareIsNeverShown) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kMe);
    auto view = makeView();
    EXPECT_TRUE(showContent(*view));
    EXPECT_EQ(m_Started->count(), 0);
    EXPECT_TRUE(frameViewers().isEmpty());
}

// Activation needs three things together: the local user holds the floor, the session's flag is
// on, and the content is not active yet. The first row meets them all, and each later row takes
// away exactly one.
TEST_F(ViewShareTest, FloorHolderActivatesOnlyContentThatIsNotActiveYet) {
    struct Case {
        const char* name;
        long floorHolder;
        bool flag;
        bool alreadyActive;
        int activations;
    };
    const Case cases[] = {
        {"floor holder, other content", kMe, true, false, 1},
        {"floor holder, content already active", kMe, true, true, 0},
        {"floor holder, flag off", kMe, false, false, 0},
        {"another holds the floor", kOther, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each row, so that activations and sent messages are counted from zero.
        Session session;
        session.groups()->HandleGroupStatus(0, c.floorHolder, 0, -1, {}, false);
        TSessionMgr::fgSession->fFloorHolderActivatesContent = c.flag;
        session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
        // Has to arrive before the view's lookup runs, as the lookup decides whether to activate.
        if (c.alreadyActive) session.groups()->HandleContentActivated(QStringLiteral("c1"), 0);
        auto view = std::make_unique<QML::ViewShare>();
        QCoreApplication::processEvents();
        EXPECT_EQ(session.activations(), c.activations);
        // The base request does not depend on the floor: it is made once in every row.
        EXPECT_EQ(session.shares().share(QStringLiteral("S1"))->baselineRequests(), 1);
        if (c.activations) {
            const TSessionMsg msg = session.sent().last();
            int offset = 5;
            QString id;
            // A value other than the expected 0, so that a group left unread would be noticed.
            unsigned short group = 99;
            // Both reads use the same offset variable, so the id has to be taken before the group
            // that follows it.
            ASSERT_TRUE(msg.ParseData(offset, id));
            ASSERT_TRUE(msg.ParseData(offset, group));
            EXPECT_EQ(id, QStringLiteral("c1"));
            EXPECT_EQ(group, 0);
        }
    }
}

// The scale is the smallest of width ratio, height ratio and 4. For 100 by 50 that is min(10, 20,
// 4) = 4, giving 400 by 200. For 2000 by 1000 it is min(0.5, 1, 4) = 0.5, giving 1000 by 500. For
// 400 by 100 it is min(2.5, 10, 4) = 2.5, giving 1000 by 250 with a top margin of (1000 - 250) / 2
// = 375.
TEST_F(ViewShareTest, FramesAreFittedCentredOverLightGrey) {
    struct Case {
        QSize frame;
        QRect drawn;
    };
    // Enlarged at most four times; shrunk to fit with its shape kept.
    const Case cases[] = {
        {{100, 50}, {300, 400, 400, 200}},
        {{2000, 1000}, {0, 250, 1000, 500}},
        {{400, 100}, {0, 375, 1000, 250}},
    };
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = makeView();
    TRemoteFrameBuffer* buffer = m_Session.shares().share(QStringLiteral("S1"))->fFrameBuffer;
    // Before the first frame the area is plain background, even in the middle.
    EXPECT_EQ(painted(*view).pixelColor(500, 500), QColor(Qt::lightGray));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width());
        // Drawn from the main thread, so the view holds the frame by the next statement, without a
        // turn of the event loop. The one view takes all three sizes in succession, so nothing of
        // an earlier placement may remain.
        buffer->drawShareImage(filledFrame(c.frame.width(), c.frame.height(), Qt::red));
        const QImage image = painted(*view);
        const QRect r = c.drawn;
        EXPECT_EQ(image.pixelColor(r.topLeft()), QColor(Qt::red));
        // QRect's right and bottom edges are inclusive: left 300 and width 400 give right 699, the
        // last covered column, and adding one steps outside.
        EXPECT_EQ(image.pixelColor(r.bottomRight()), QColor(Qt::red));
        // A picture as wide as the view has no column beside it to look at. The rows above and
        // below need no such guard, because every case leaves a margin there.
        if (r.left() > 0) {
            EXPECT_EQ(image.pixelColor(r.left() - 1, r.top()), QColor(Qt::lightGray));
        }
        EXPECT_EQ(image.pixelColor(r.left(), r.top() - 1), QColor(Qt::lightGray));
        EXPECT_EQ(image.pixelColor(r.left(), r.bottom() + 1), QColor(Qt::lightGray));
        if (r.right() < 999) {
            EXPECT_EQ(image.pixelColor(r.right() + 1, r.bottom()), QColor(Qt::lightGray));
        }
    }
}

// A point of the view names the point of the sharer's desktop the picture
// shows there: the shared area need not start at the desktop's corner.
TEST_F(ViewShareTest, PointsOfTheViewAreOnTheSharersDesktop) {
    struct Case {
        const char* what;
        QPoint origin;
    };
    const Case cases[] = {
        {"the first screen", {0, 0}},
        {"a second screen beside it", {1920, 0}},
        {"an application's window", {1560, 820}},
    };
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = makeView();
    TRemoteFrameBuffer* buffer = m_Session.shares().share(QStringLiteral("S1"))->fFrameBuffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TShareMsg geometry(buffer->contentKey(), TShareMsg::kShareMsgGeometry);
        geometry.fFrameSize = QSize(200, 100);
        // The area on the sharer's desktop is as large as the frame, so one picture pixel stands
        // for one desktop pixel and only the origin has to be added.
        geometry.fRect = QRect(c.origin, geometry.fFrameSize);
        ASSERT_EQ(buffer->handleShareMsg(geometry), TRemoteFrameBuffer::kFrameGeometry);
        buffer->drawShareImage(filledFrame(200, 100, Qt::red));
        // Shown four times enlarged, centred: from 100,300 to 900,700.
        EXPECT_EQ(view->sharePoint(100, 300), c.origin);
        // Undoing the placement: (500 - 100) / 4 = 100 and (500 - 300) / 4 = 50.
        EXPECT_EQ(view->sharePoint(500, 500), c.origin + QPoint(100, 50));
        // The last pixel of the picture: (896 - 100) / 4 = 199 and (696 - 300) / 4 = 99.
        EXPECT_EQ(view->sharePoint(896, 696), c.origin + QPoint(199, 99));
    }
}

// The view is exactly as large as the frame, so the picture is neither scaled nor surrounded by a
// margin.
TEST_F(ViewShareTest, FramesFromTheBuffersThreadArriveOnTheMainThread) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = makeView(200, 100);
    TRemoteFrameBuffer* buffer = m_Session.shares().share(QStringLiteral("S1"))->fFrameBuffer;
    // Joined at once, so the drawing is finished before the first check and only the delivery to
    // the main thread is outstanding.
    std::thread([buffer] { buffer->drawShareImage(filledFrame(200, 100, Qt::blue)); }).join();
    // Queued: nothing copied until the main thread's loop runs.
    EXPECT_EQ(painted(*view).pixelColor(100, 50), QColor(Qt::lightGray));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return painted(*view).pixelColor(100, 50) == QColor(Qt::blue); }));
}

TEST_F(ViewShareTest, ModifiedFromSomethingElseThanAFrameBufferIsSkipped) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = makeView(200, 100);
    QObject stranger;
    // Connecting by name proves that the slot exists with this signature. The connection is
    // removed again because the stranger is destroyed before the view, and its destroyed() signal
    // would otherwise reach the slot at the end of the test.
    ASSERT_TRUE(QObject::connect(&stranger, SIGNAL(destroyed()), view.get(), SLOT(onModified())));
    QObject::disconnect(&stranger, nullptr, nullptr, nullptr);
    // Invoked without a sender: nothing to copy from, nothing happens.
    EXPECT_TRUE(QMetaObject::invokeMethod(view.get(), "onModified"));
    EXPECT_EQ(painted(*view).pixelColor(100, 50), QColor(Qt::lightGray));
}

TEST_F(ViewShareTest, AspectRatioFollowsTheViewerOnlyOnceAShareIsShown) {
    auto view = makeView();
    QSignalSpy ratio(view.get(), &QML::ViewShare::aspectRatioChanged);
    // Without a share there is no shape to follow, so the ratio stays 0 and nobody is notified.
    view->resizeViewShare(800, 600);
    EXPECT_EQ(view->getAspectRatio(), 0.0);
    EXPECT_EQ(ratio.count(), 0);

    const TContentItem item = m_Session.open(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    ASSERT_EQ(m_Started->count(), 1);
    m_Session.shares().share(QStringLiteral("S1"))->fFrameBuffer->drawShareImage(filledFrame(160, 90, Qt::red));
    // The width is the limit: 800 x 90 / 160 = 450. That is five times the frame, so the viewer's
    // size follows the shape and is not held to the fourfold limit of the painted picture.
    view->resizeViewShare(800, 800);
    EXPECT_EQ(frameViewers().first()->size(), QSize(800, 450));
    EXPECT_DOUBLE_EQ(view->getAspectRatio(), 800.0 / 450.0);
    EXPECT_EQ(ratio.count(), 1);
    // Another area, the same shape: no notification.
    view->resizeViewShare(400, 900);
    // Again limited by the width: 400 x 90 / 160 = 225, and 400 / 225 equals 800 / 450.
    EXPECT_EQ(frameViewers().first()->size(), QSize(400, 225));
    EXPECT_EQ(ratio.count(), 1);
    EXPECT_EQ(view->property("aspectRatio").toDouble(), 800.0 / 450.0);
}

TEST_F(ViewShareTest, ClosingContentDeactivatesAndEndsOnlyForAnotherCreator) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    // A second content, created by the local user and not the one being viewed.
    m_Session.open(QStringLiteral("mine"), kMe, QStringLiteral("S2"), kMe);
    auto view = makeView();
    QSignalSpy ended(view.get(), &QML::ViewShare::endSession);
    ASSERT_EQ(frameViewers().size(), 1);
    TFrameViewer* viewer = frameViewers().first();

    ASSERT_TRUE(viewer->isActive());
    // Closing this content deactivates the viewer even though the viewer shows the other one, but
    // it does not end the session.
    m_Session.groups()->HandleContentClosed(QStringLiteral("mine"));
    EXPECT_FALSE(viewer->isActive());
    EXPECT_EQ(ended.count(), 0);

    // Active again, so that the second close is seen to deactivate too.
    viewer->activate(viewer->size());
    m_Session.groups()->HandleContentClosed(QStringLiteral("c1"));
    EXPECT_FALSE(viewer->isActive());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ViewShareTest, DestructionStopsAndDeletesTheViewedShare) {
    m_Session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
    auto view = makeView();
    // A QPointer turns null when its object is deleted, which lets the checks tell an unregistered
    // share from a deleted one.
    QPointer<TAppShare> viewed = m_Session.shares().share(QStringLiteral("S1"));
    ASSERT_TRUE(viewed);
    ASSERT_EQ(m_Session.shares().fCurrentShare, viewed);
    // The spy watches the manager, which outlives the view, and must be in place before the view
    // goes.
    QSignalSpy stopped(&m_Session.shares(), &TAppShareMgr::sigShareUIStop);
    view.reset();
    // Unregistered at once, deleted on the next turn of the event loop.
    EXPECT_EQ(m_Session.shares().shareCount(), 0);
    ASSERT_TRUE(viewed);
    // No exec() loop is running here to carry out deferred deletions, so they are delivered
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(viewed);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toString(), QStringLiteral("S1"));
    EXPECT_TRUE(frameViewers().isEmpty());
}

// Two situations in which the destructor must not stop anything: the current share is no longer
// the viewed one, or the controller no longer leads to a session. In both, the viewed share
// survives and no stop is signalled.
TEST_F(ViewShareTest, DestructionLeavesTheUsersOwnShareAndAGoneSessionAlone) {
    struct Case {
        const char* name;
        bool ownShareCurrent;
        bool sessionGone;
    };
    for (const Case& c : {Case{"own outgoing share is current", true, false},
                          Case{"controller's session object gone", false, true}}) {
        SCOPED_TRACE(c.name);
        Session session;
        session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);
        auto view = std::make_unique<QML::ViewShare>();
        QCoreApplication::processEvents();
        QPointer<TAppShare> viewed = session.shares().share(QStringLiteral("S1"));
        // Stays null in the second case, which skips the check of its state at the end.
        QPointer<TAppShare> own;
        if (c.ownShareCurrent) {
            // The outgoing share takes the place of S1 as the current one, as the assertion below
            // confirms, while the view still refers to S1.
            own = session.shares().fromContext(QStringLiteral("OWN,7,-1,full,1"), kAppShareOutgoing);
            own->setState(TAppShare::kRunning);
            ASSERT_EQ(session.shares().fCurrentShare, own);
        }
        // Taken away after the lookup, so the view already has its share when the session becomes
        // unreachable.
        if (c.sessionGone) session.controller().setSessionObject(nullptr);
        QSignalSpy stopped(&session.shares(), &TAppShareMgr::sigShareUIStop);
        view.reset();
        EXPECT_EQ(stopped.count(), 0);
        EXPECT_TRUE(viewed);
        if (own) {
            EXPECT_EQ(own->state(), TAppShare::kRunning);
        }
    }
}

TEST_F(ViewShareTest, AControllerDestroyedBeforeTheLookupLeavesTheViewWaiting) {
    auto controller = std::make_unique<Corlen::Meshtide::MeshtideControllerOld>();
    controller->addContentItem(m_Session.open(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther));
    controller->setContentIdToShow(QStringLiteral("c1"));
    auto view = std::make_unique<QML::ViewShare>();
    // Destroyed between the view's construction and its queued lookup, so the lookup has to cope
    // with a controller that is no longer there.
    controller.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(showContent(*view));
    EXPECT_FALSE(m_Session.shares().share(QStringLiteral("S1")));
}

// The screen-share view.
class ViewSharePyraTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
};

TEST_F(ViewSharePyraTest, TakesFramesOnlyFromACollaborationObject) {
    QML::ViewSharePyra view;
    QSignalSpy started(&view, &QML::ViewSharePyra::shareStarted);
    QObject stranger;
    // The variant holds a QObject of an unrelated class, so the property stays null instead of
    // taking it.
    view.setProperty("meshtide", QVariant::fromValue(&stranger));
    EXPECT_EQ(view.property("meshtide").value<QObject*>(), nullptr);

    Corlen::Meshtide::MeshtideBase meshtide;
    view.setMeshtide(&meshtide);
    EXPECT_EQ(view.getMeshtide(), &meshtide);
    // Emitted on the view's own thread, so both frames arrive during the emit; the start is
    // signalled for the first and not repeated for the second.
    emit meshtide.frameChanged(filledFrame(10, 10, Qt::red));
    emit meshtide.frameChanged(filledFrame(10, 10, Qt::blue));
    EXPECT_EQ(started.count(), 1);
}

TEST_F(ViewSharePyraTest, FramesFromAnotherThreadArriveQueued) {
    QML::ViewSharePyra view;
    view.setSize(QSizeF(40, 20));
    QSignalSpy started(&view, &QML::ViewSharePyra::shareStarted);
    Corlen::Meshtide::MeshtideBase meshtide;
    view.setMeshtide(&meshtide);
    std::thread([&meshtide] { emit meshtide.frameChanged(filledFrame(40, 20, Qt::blue)); }).join();
    // The emitting thread has ended, but the frame waits in the main thread's queue, so nothing
    // has started yet.
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return started.count() == 1; }));
    EXPECT_EQ(painted(view).pixelColor(20, 10), QColor(Qt::blue));
}

// Unlike the other view, this one starts at 1 and reports the shape of the area it is given: the
// frame is square, yet 800 by 600 gives 800 / 600.
TEST_F(ViewSharePyraTest, AspectRatioDescribesTheArea) {
    QML::ViewSharePyra view;
    EXPECT_EQ(view.getAspectRatio(), 1.0);
    QSignalSpy ratio(&view, &QML::ViewSharePyra::aspectRatioChanged);
    view.shareImageReady(filledFrame(100, 100, Qt::red));
    view.resizeViewShare(800, 600);
    EXPECT_DOUBLE_EQ(view.property("aspectRatio").toDouble(), 800.0 / 600.0);
    EXPECT_EQ(ratio.count(), 1);
    view.resizeViewShare(800, 600);
    EXPECT_EQ(ratio.count(), 1);
    // An empty area notifies on each call, taking the count from 1 to 3, whereas repeating 800 by
    // 600 added nothing. The floating-point quotient 0 / 0 would fit this, as it is not equal even
    // to itself.
    view.resizeViewShare(0, 0);
    view.resizeViewShare(0, 0);
    EXPECT_EQ(ratio.count(), 3);
}

TEST_F(ViewSharePyraTest, FillsGreenUntilTheBackgroundIsSet) {
    QML::ViewSharePyra view;
    view.setSize(QSizeF(100, 100));
    // Handed in directly, so painting needs no collaboration object. The picture becomes 40 by 80,
    // leaving margins of (100 - 40) / 2 = 30 at the sides and (100 - 80) / 2 = 10 above and below.
    view.shareImageReady(filledFrame(10, 20, Qt::red));
    QImage image = painted(view);
    EXPECT_EQ(image.pixelColor(2, 50), QColor(Qt::green));
    // 10 x 20 enlarged four times, centred.
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(69, 89), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(29, 50), QColor(Qt::green));
    view.setProperty("backgroundColor", QColor(QStringLiteral("#202020")));
    // The new colour shows at the next painting, without another frame.
    EXPECT_EQ(painted(view).pixelColor(2, 50), QColor(QStringLiteral("#202020")));
}

TEST_F(ViewSharePyraTest, LogsOneBareLinePerEntryPoint) {
    Ovra::Test::LogCapture capture;
    {
        QML::ViewSharePyra view;
        view.resizeViewShare(10, 10);
        view.setMeshtide(nullptr);
    }
    const auto lines = capture.lines();
    // Must hold before the loop, which indexes the four expected names by line number.
    ASSERT_EQ(lines.size(), 4u);
    // In the order of the calls. The destructor's line is there because the view's scope has
    // closed before the lines are read.
    const char* functions[] = {"ViewSharePyra", "resizeViewShare", "setMeshtide", "~ViewSharePyra"};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].message);
        EXPECT_EQ(lines[i].logger, "AppLogger");
        EXPECT_EQ(lines[i].level, Ovra::Test::LogCapture::info());
        EXPECT_NE(lines[i].message.find("ui/pc/libqml/items/view_share_pyra"), std::string::npos);
        EXPECT_NE(lines[i].message.find(functions[i]), std::string::npos);
    }
}

}  // namespace
