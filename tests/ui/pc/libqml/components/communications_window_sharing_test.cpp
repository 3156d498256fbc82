// Sharing from a communication window, offscreen: the target selector and
// the control panel it opens, places and closes, the share's states, error
// texts, dismissal and alert, and the chat's share notices.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/ft_model.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/share_request_watch.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/share_requests.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/meshtide_sharing_notification.h"
#include "ui/pc/libqml/components/pyrashareselector.h"
#include "ui/pc/libqml/components/share_control_panel.h"

namespace {

using Corlen::Meshtide::MeshtideBase;
using PondrelTest::CommunicationSession;
using PondrelTest::CommunicationsWindow;
using QML::PyraShareSelector;
using QML::ShareControlPanel;

// The sharing object, with a count of the receivers of its signals.
class CountedSharing : public Corlen::Meshtide::MeshtideNew {
public:
    // QObject::receivers is protected, so a subclass has to open it up. It expects the string that
    // SIGNAL() makes, with its leading code digit; a bare signature would not be counted.
    int receiversOf(const char* signal) const { return receivers(signal); }
};

// The parameter is a QPointer, which turns null by itself when the object dies, so the lambda
// never touches a dead object. A null argument passes at once: true alone doesn't prove there was
// an object, which is why most callers check that first.
bool deletedSoon(QPointer<QObject> object) {
    return TestSupport::spinUntil([&] {
        // deleteLater only posts an event, and Qt holds that event back until control returns to
        // an outer event loop. Sending the DeferredDelete events by hand, for all receivers,
        // carries the deletion out inside the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return object.isNull();
    });
}

class CommunicationsWindowSharingTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    // The software backend has to be chosen before the first Quick window is made, because Qt
    // Quick settles on its backend then. The sharing object and the handler are likewise given to
    // the session before window() builds the window, whose construction does the session wiring.
    CommunicationsWindowSharingTest() {
        qputenv("QT_QUICK_BACKEND", "software");
        // A screen large enough for the window and its selector.
        Utils::WindowManager::setScreenAreasOverride({QRect(0, 0, 1920, 1080)});
        m_Session->setMeshtide(&m_Sharing);
        m_Session->setPyraHandler(&m_Handler);
        m_Session->setState(CommunicationSession::Call | CommunicationSession::Meshtide);
        ann();
    }
    ~CommunicationsWindowSharingTest() override {
        // The window must go first. m_Sharing and m_Handler are members of this class and die
        // right after this body, while m_Window belongs to the base fixture and would outlive
        // them, still wired to both.
        m_Window.reset();
        // Selectors, panels and notices are top-level windows that a test may leave open.
        // topLevelWindows returns its list by value, so deleting a window doesn't disturb the
        // loop.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (qobject_cast<PyraShareSelector*>(window) || qobject_cast<ShareControlPanel*>(window) ||
                qobject_cast<QML::MeshtideSharingNotification*>(window))
                delete window;
        // These three setters are static, so a value left in place would carry over into the next
        // test of the same process.
        Utils::WindowManager::setScreenAreasOverride({});
        Utils::WindowManager::setActiveScreenRectOverride(QRect());
        CommunicationsWindow::setShareSelectorQmlAddress(QString());
    }
    // The window is made on first use, so a test can still change the session, the handler or the
    // sharing state beforehand. After m_Window.reset() the next call builds a new one with the
    // same geometry.
    CommunicationsWindow& window() {
        if (!m_Window) {
            make();
            // A QRect built from two points includes both corners: 899 - 100 + 1 gives a width of
            // 800 and 699 - 100 + 1 a height of 600.
            m_Window->setGeometry(QRect(QPoint(100, 100), QPoint(899, 699)));
        }
        return *m_Window;
    }
    // Goes through window(), so asking for the selector builds the window if there is none yet.
    // The result is null when no selector is open; it is looked up afresh on each call and not
    // kept.
    PyraShareSelector* selector() {
        return qobject_cast<PyraShareSelector*>(window().getShareTargetSelector());
    }
    ShareControlPanel* panel() { return qobject_cast<ShareControlPanel*>(window().getShareControlPanel()); }
    // Calling by name reaches slots that aren't public, and an unknown name or a signature that
    // doesn't fit makes invokeMethod return false. The ASSERT leaves just this helper: the test is
    // marked as failed but runs on.
    void invoke(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(&window(), slot)) << slot; }
    QSet<qint64> suppressed() const { return m_Sharing.getWindowModel()->suppressionList(); }
    // The selector opened and accepted: the panel it leads to.
    ShareControlPanel* acceptedSelection() {
        window().openPyraTargetSelector();
        if (!selector()) return nullptr;
        // The signal is emitted by hand, without picking a target. The panel is read straight
        // afterwards, so it has to be opened while the signal is being handled, not on a later
        // turn of the event loop.
        emit selector()->accepted();
        return panel();
    }

    // The declaration order matters: m_Requests is built from m_Sharing and m_ShareRequests from
    // m_Handler, so each watcher comes after the object it watches and is destroyed before it.
    CountedSharing m_Sharing;
    PondrelTest::ShareRequests m_Requests{m_Sharing};
    Corlen::Controllers::PyraHandler m_Handler;
    TestSupport::ShareRequestWatch m_ShareRequests{&m_Handler};
};

TEST_F(CommunicationsWindowSharingTest, TheSelectorOpensOnceCentredOnTheWindow) {
    window().openPyraTargetSelector();
    // The targets listed afresh, the choice moved onto the new first
    // display, before the share is being prepared.
    EXPECT_EQ(m_Requests.names().mid(0, 3),
              (QStringList{"scrapersChanged", "currentScraperChanged", "preparingShareChanged"}));
    EXPECT_EQ(m_Sharing.getCurrentScraper(), m_Sharing.getDisplayScrapers().value(0));
    EXPECT_TRUE(m_Sharing.isPreparingShare());
    ASSERT_NE(selector(), nullptr);
    QPointer<PyraShareSelector> first = selector();
    EXPECT_EQ(first->size(), QSize(653, 450));
    // The point agrees with whole-number centring. The window spans 100 to 899 and 100 to 699, so
    // QRect::center() is (499, 399); taking off half of 653 and 450, that is 326 and 225, leaves
    // (173, 174).
    EXPECT_EQ(first->position(), QPoint(173, 174));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->screen(), window().screen());
    // The number is kept in a local because the selector can't be asked for it once it is deleted,
    // and the withdrawal from the suppression list is checked after that.
    const qint64 number = window().shareSelectorWinId();
    EXPECT_NE(number, -1);
    EXPECT_TRUE(suppressed().contains(number));

    // Again while shown: the same selector, where it is.
    first->setPosition(300, 250);
    window().openPyraTargetSelector();
    EXPECT_EQ(selector(), first.data());
    EXPECT_EQ(first->position(), QPoint(300, 250));
    // The requests haven't been cleared since the first opening, so 2 means one listing per
    // opening: the second call refreshes the targets although it keeps the selector and its
    // position.
    EXPECT_EQ(m_Requests.count("scrapersChanged"), 2);

    // A desktop space change lists the targets afresh.
    auto* spaces = first->findChild<Utils::SpaceChangeNotification*>();
    ASSERT_NE(spaces, nullptr);
    emit spaces->spaceChanged();
    EXPECT_EQ(m_Requests.count("scrapersChanged"), 3);

    // Gone: its number withdrawn and nothing prepared any more.
    m_Requests.clear();
    // Deleted directly and not through cancelled or accepted, so the window has to notice the
    // destruction itself, drop its pointer and undo what the opening set up.
    delete first.data();
    EXPECT_FALSE(suppressed().contains(number));
    EXPECT_TRUE(m_Requests.names().contains("preparingShareChanged"));
    EXPECT_FALSE(m_Sharing.isPreparingShare());
    EXPECT_EQ(selector(), nullptr);
    EXPECT_FALSE(rowFailed());
}

// Two things together make a cancel resume the share: it was running when the selector opened, and
// it is paused when the selector is cancelled. The owner then starts it again himself, while a
// participant sends a request for the share to be passed to him.
TEST_F(CommunicationsWindowSharingTest, OpeningDuringTheOwnSharePausesItAndACancelResumes) {
    struct Case {
        MeshtideBase::State opened;
        MeshtideBase::State cancelled;
        bool owner;
        int starts;
        int passes;
    };
    // The first two rows meet both conditions and differ in the owner alone. In the third the
    // pause never took effect, in the fourth the share was paused beforehand, and in the last none
    // was running, so those three expect neither a start nor a request.
    const std::vector<Case> cases = {
        {MeshtideBase::Sharing, MeshtideBase::SharePaused, true, 1, 0},
        {MeshtideBase::Sharing, MeshtideBase::SharePaused, false, 0, 1},
        {MeshtideBase::Sharing, MeshtideBase::Sharing, true, 0, 0},
        {MeshtideBase::SharePaused, MeshtideBase::SharePaused, true, 0, 0},
        {MeshtideBase::None, MeshtideBase::SharePaused, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " then " + std::to_string(c.cancelled));
        m_Requests.clear();
        m_Handler.setSessionOwner(c.owner);
        // Both counters run on through all rows, and m_Requests.clear() doesn't touch them, hence
        // the values taken before and the differences compared afterwards.
        const int starts = m_ShareRequests.shareStarts();
        const int passes = m_ShareRequests.sharePassRequests();
        m_Sharing.setState(c.opened);
        window().openPyraTargetSelector();
        QPointer<PyraShareSelector> opened = selector();
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(m_Requests.count("pauseRequested"), c.opened == MeshtideBase::Sharing ? 1 : 0);
        // Opening the selector merely asks for a pause. The test sets the state that is in force
        // at the cancel itself, which is what lets the third row stay in Sharing.
        m_Sharing.setState(c.cancelled);
        emit opened->cancelled();
        EXPECT_EQ(m_ShareRequests.shareStarts() - starts, c.starts);
        EXPECT_EQ(m_ShareRequests.sharePassRequests() - passes, c.passes);
        // The selector has to be gone before the next row. An open one would be kept by the next
        // opening, and that row would then work on the old object.
        EXPECT_TRUE(deletedSoon(opened.data()));
        m_Sharing.setState(MeshtideBase::None);
    }
}

// The address names a file that was never written. After the failed load none of the opening's
// side effects may remain: no selector, no suppressed number, and no share marked as being
// prepared.
TEST_F(CommunicationsWindowSharingTest, ASelectorThatFailsToLoadLeavesNothingBehind) {
    CommunicationsWindow::setShareSelectorQmlAddress(m_Dir.filePath(QStringLiteral("missing.qml")));
    window().openPyraTargetSelector();
    EXPECT_TRUE(m_Log.contains("failed. Returning from failed assertion"));
    EXPECT_EQ(selector(), nullptr);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(suppressed().isEmpty());
    EXPECT_FALSE(m_Sharing.isPreparingShare());
}

TEST_F(CommunicationsWindowSharingTest, AnAcceptedSelectionOpensThePanelAtTheTopRight) {
    window().show();
    ShareControlPanel* opened = nullptr;
    QPointer<PyraShareSelector> chosen;
    window().openPyraTargetSelector();
    chosen = selector();
    PondrelTest::ActivationWatch activations(&window());
    // The watch takes the focus before the accept, so that a window coming forward afterwards can
    // be put down to the accept and not to the earlier show().
    ASSERT_TRUE(activations.takeFocus());
    emit chosen->accepted();
    opened = panel();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(deletedSoon(chosen.data()));
    EXPECT_TRUE(opened->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(opened->isVisible());
    const QRect area = window().screen()->availableGeometry();
    // QRect::right() is the last column inside the area, one less than x plus width. In an area
    // 1000 wide from 0, a panel of 300 stands at 999 - 300 - 20 = 679, which leaves 21 free
    // columns at its right and 20 rows above it.
    EXPECT_EQ(opened->position(), QPoint(area.right() - opened->width() - 20, area.top() + 20));
    EXPECT_TRUE(suppressed().contains(window().shareControlPanelWinId()));
    EXPECT_TRUE(activations.cameForward()) << "the window comes forward";

    // State 9 shows the one panel; a minimised window stays where it is.
    opened->hide();
    window().showMinimized();
    ASSERT_TRUE(activations.takeFocus());
    m_Sharing.setState(MeshtideBase::Sharing);
    EXPECT_EQ(panel(), opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(activations.settledCount(), 0);
    EXPECT_TRUE(window().windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(rowFailed());
}

TEST_F(CommunicationsWindowSharingTest, ThePanelAsksForTheSelectorAfterTheCurrentEvent) {
    ShareControlPanel* opened = acceptedSelection();
    ASSERT_NE(opened, nullptr);
    // The accepted selector must be really gone first, or the null check below could be looking at
    // a pointer that is merely about to be cleared.
    ASSERT_TRUE(deletedSoon(window().getShareTargetSelector()));
    emit opened->showShareSelector();
    // Read immediately after the emit: a direct opening would already show here. The selector may
    // appear only once the event loop has turned, after the panel's signal handling has returned.
    EXPECT_EQ(selector(), nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return selector() != nullptr; }));
}

TEST_F(CommunicationsWindowSharingTest, ClosingThePanelByHandEndsTheOwnersRunningShare) {
    m_Sharing.setOwner(true);
    ShareControlPanel* opened = acceptedSelection();
    ASSERT_NE(opened, nullptr);
    m_Sharing.setState(MeshtideBase::Sharing);
    // Deleting the panel plays the part of the user closing it: the window learns of it through
    // the object's destruction. With an owner and a running share that must ask for the end
    // exactly once.
    delete opened;
    EXPECT_EQ(m_Requests.count("endRequested"), 1);

    // Not an owner, or not sharing: nothing ends.
    m_Sharing.setOwner(false);
    // The earlier panel is deleted, so acceptedSelection leads to a fresh one here and again
    // below. The count isn't cleared in between; a final 1 therefore means that neither of these
    // two deletions asked for an end.
    delete acceptedSelection();
    m_Sharing.setOwner(true);
    m_Sharing.setState(MeshtideBase::SharePaused);
    delete acceptedSelection();
    EXPECT_EQ(m_Requests.count("endRequested"), 1);
}

// The causes come from two objects, the sharing's own signals and the handler's announcement. In
// all three cases the share is already over, so the window has to take the panel away without
// treating this as a close by hand.
TEST_F(CommunicationsWindowSharingTest, AStoppedOrFailedShareClosesThePanelWithoutEndingIt) {
    m_Sharing.setOwner(true);
    const std::vector<std::pair<const char*, std::function<void()>>> causes = {
        {"shareStopped", [this] { emit m_Sharing.shareStopped(); }},
        {"pyraError",
         [this] { emit m_Sharing.pyraError(PyraClient::PYRA_ERROR_GENERIC, PyraClient::ErrorShare); }},
        {"stoppedOnError",
         [this] { m_Handler.announceStoppedOnError(Corlen::Sessions::Xmpp::PyraShareIq::Details()); }},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.first);
        m_Sharing.setState(MeshtideBase::SharePaused);
        QPointer<ShareControlPanel> opened = acceptedSelection();
        ASSERT_FALSE(opened.isNull());
        ASSERT_TRUE(opened->isVisible());
        const qint64 number = window().shareControlPanelWinId();
        ASSERT_TRUE(suppressed().contains(number));
        // An owner in state Sharing is just the situation in which losing the panel would
        // otherwise request the end. Without this step the zero expected below would prove
        // nothing.
        m_Sharing.setState(MeshtideBase::Sharing);
        cause.second();
        // The window lets go of the panel at once, while the object itself dies later through a
        // deferred delete. Both are checked, in that order.
        EXPECT_EQ(panel(), nullptr);
        EXPECT_FALSE(suppressed().contains(number));
        EXPECT_TRUE(deletedSoon(opened.data()));
        EXPECT_EQ(m_Requests.count("endRequested"), 0);
    }
}

TEST_F(CommunicationsWindowSharingTest, StatesClearTheErrorCloseTheSelectorAndLayTheWindowOut) {
    window().setPyraError(QStringLiteral("Unable to connect to share session. (12)"));
    Corlen::Sessions::SubSession shareSession(QStringLiteral("pyra"));
    m_Sharing.setPyraSession(&shareSession);
    m_Sharing.setState(MeshtideBase::Joining);
    EXPECT_FALSE(window().getPyraError().isEmpty()) << "not connected yet";
    shareSession.setState(Corlen::Sessions::SubSession::Connected);
    // The sub-session is connected now, and the sharing's signal is emitted by hand to make the
    // window look again. The same error text survived the change to Joining above because the
    // sub-session wasn't connected then.
    emit m_Sharing.isFloorHolderChanged();
    EXPECT_TRUE(window().getPyraError().isEmpty());

    window().openPyraTargetSelector();
    QPointer<PyraShareSelector> opened = selector();
    m_Sharing.setState(MeshtideBase::ViewingShare);
    EXPECT_TRUE(deletedSoon(opened.data()));

    window().show();
    // A starting share turns the own video off and maximises the window, and its end reverses
    // both. Full screen is the exception: the start leaves it alone, but the end leaves full
    // screen as well.
    window().handleShareChanged(true);
    EXPECT_FALSE(window().getShowOwnVideo());
    EXPECT_TRUE(window().windowStates() & Qt::WindowMaximized);
    window().handleShareChanged(false);
    EXPECT_TRUE(window().getShowOwnVideo());
    EXPECT_FALSE(window().windowStates() & Qt::WindowMaximized);
    window().setFullscreen(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window().isFullScreen(); }));
    window().handleShareChanged(true);
    EXPECT_TRUE(window().isFullScreen()) << "full screen stays";
    window().handleShareChanged(false);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !window().isFullScreen(); }));
}

struct ErrorCase {
    int code;
    PyraClient::ErrorType type;
    const char* text;
};

// The type picks the sentence and the code is appended in brackets, so 5 with ErrorShare ends in
// "(5)". Code 409 with ErrorRoom has a sentence of its own, while another room code such as 12
// gets the general one.
TEST_F(CommunicationsWindowSharingTest, ShareErrorsAndWarningsBecomeTheWindowsText) {
    const std::vector<ErrorCase> cases = {
        {5, PyraClient::ErrorShare, "Error starting share. (5)"},
        {409, PyraClient::ErrorRoom,
         "You are already in the share. Please log out from your other clients. (409)"},
        {12, PyraClient::ErrorRoom, "Unable to connect to share session. (12)"},
        {7, PyraClient::ErrorGeneral, "Error initiating share. (7)"},
    };
    CommunicationsWindow& shown = window();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(QMetaObject::invokeMethod(&shown, "onPYRAerror",
                                              Q_ARG(PyraClient::PYRALIBERROR,
                                                    static_cast<PyraClient::PYRALIBERROR>(c.code)),
                                              Q_ARG(PyraClient::ErrorType, c.type)));
        EXPECT_EQ(shown.getPyraError(), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(m_Log.contains("Showing error for error code 7 and type 2"));

    // The newer library's own reports reach the window.
    emit m_Sharing.pyraError(static_cast<PyraClient::PYRALIBERROR>(9), PyraClient::ErrorShare);
    EXPECT_EQ(shown.getPyraError(), QStringLiteral("Error starting share. (9)"));

    // The spy is set up after the earlier errors, so it counts these two calls alone. The second
    // sets the same text and must stay silent.
    QSignalSpy changes(&shown, &CommunicationsWindow::pyraErrorChanged);
    shown.setPyraError(QStringLiteral("same"));
    shown.setPyraError(QStringLiteral("same"));
    EXPECT_EQ(changes.size(), 1);

    invoke("onShareStoppedForContentDestroyed");
    EXPECT_EQ(shown.getPyraError(),
              QStringLiteral("Unable to continue share, selected application or screen not available."));
    // The argument counts seconds and the text whole minutes, rounded down: 59 / 60 gives 0 and
    // 120 / 60 gives 2.
    for (const std::pair<uint, const char*>& closing :
         {std::pair<uint, const char*>{59, "0"}, std::pair<uint, const char*>{120, "2"}}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&shown, "onRoomIsClosing", Q_ARG(uint, closing.first)));
        EXPECT_EQ(shown.getPyraError(),
                  QStringLiteral("Your share will close in %1 minute(s) due to inactivity unless you "
                                 "continue using the share before that.")
                      .arg(QLatin1String(closing.second)));
    }
}

TEST_F(CommunicationsWindowSharingTest, ADismissalFromTheShareClosesTheWindow) {
    CommunicationsWindow::setDismissalCloseDelay(30);
    window().show();
    QSignalSpy shareClosed(m_Session.data(), &CommunicationSession::meshtideClosed);
    invoke("onKickedFromShare");
    // The short delay is put back before the window has closed, so the closing must have taken its
    // delay during the call above. Restoring it here keeps the static value out of later tests.
    CommunicationsWindow::setDismissalCloseDelay(5000);
    QPointer<Dialogs::MessageWindow> box = window().getDismissalBox();
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dismissed from Share"));
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("messageText"))->text(),
              QStringLiteral("You have been dismissed from share."));
    EXPECT_EQ(shareClosed.size(), 1);
    // Closed without asking, it deletes itself.
    QPointer<CommunicationsWindow> closing = m_Window.release();
    EXPECT_TRUE(deletedSoon(closing.data()));
    delete box.data();
}

TEST_F(CommunicationsWindowSharingTest, AnOpenDismissalBoxTakesNoSecondDismissal) {
    CommunicationsWindow::setDismissalCloseDelay(60000);
    window().show();
    ASSERT_TRUE(QMetaObject::invokeMethod(&window(), "onKickedFromChat", Q_ARG(QString, QStringLiteral("Bob"))));
    QPointer<Dialogs::MessageWindow> box = window().getDismissalBox();
    ASSERT_FALSE(box.isNull());
    // The first dismissal runs with a long delay and the second with a short one. Had the second
    // been taken up, the window would close within the wait of 150 below, and the box would carry
    // another title.
    CommunicationsWindow::setDismissalCloseDelay(30);
    invoke("onKickedFromShare");
    CommunicationsWindow::setDismissalCloseDelay(5000);
    EXPECT_EQ(window().getDismissalBox(), box.data());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dismissed from Chat"));
    TestSupport::spinFor(150);
    EXPECT_TRUE(window().isVisible()) << "no second closing";
    delete box.data();
}

TEST_F(CommunicationsWindowSharingTest, AShareActivatedInAnInactiveWindowAsksForAttention) {
    // The window is built by this call and never shown, so it can't be the active one. The
    // comparison with the single kind also rules out that another alert was raised along with it.
    invoke("shareActiveInWindow");
    EXPECT_TRUE(window().isAlertPending());
    EXPECT_EQ(window().pendingAlertKinds(), static_cast<int>(CommunicationsWindow::AlertShareActivation));
}

TEST_F(CommunicationsWindowSharingTest, ShareNoticesAreConnectedOnceAndRemovedAgain) {
    Corlen::Models::ChatModel chat;
    Corlen::Models::FTModel transfers;
    CommunicationsWindow& shown = window();
    m_Log.clear();
    shown.AddShareNotifications(true);
    EXPECT_TRUE(m_Log.contains("message model: "));
    EXPECT_EQ(m_Sharing.receiversOf(SIGNAL(roomIsClosing(unsigned int))), 0) << "no model, nothing";

    // With a message model in place the notices can be connected. Calling AddShareNotifications
    // twice has to leave one receiver for roomIsClosing; a second connection would show every
    // notice double.
    shown.setMessageModel(new Models::Chat::MessageModel(&chat, &transfers, m_Manager->contactsManager(),
                                                         false, nullptr));
    shown.AddShareNotifications(true);
    shown.AddShareNotifications(true);
    EXPECT_EQ(m_Sharing.receiversOf(SIGNAL(roomIsClosing(unsigned int))), 1);
    EXPECT_EQ(m_Sharing.receiversOf(SIGNAL(stoppedForContentDestroyed())), 2)
        << "the window's warning and its raise";
    const int joins = m_Sharing.receiversOf(SIGNAL(notifyUserJoined(QString)));
    EXPECT_GE(joins, 1);
    shown.RemoveShareNotifications();
    EXPECT_EQ(m_Sharing.receiversOf(SIGNAL(notifyUserJoined(QString))), 0);
    // The window goes before the end of the test because its message model was built on chat and
    // transfers, which are locals and would be destroyed ahead of the fixture's window.
    m_Window.reset();
}

TEST_F(CommunicationsWindowSharingTest, TheSharingNoticeIsCentredInTheActiveScreen) {
    // The rectangle starts away from the origin, so a placement that used the size alone would
    // fail. A notice of 400 by 200 would stand at 100 + 300 = 400 and 50 + 250 = 300.
    Utils::WindowManager::setActiveScreenRectOverride(QRect(100, 50, 1000, 700));
    invoke("showSharingNotification");
    QML::MeshtideSharingNotification* notice = nullptr;
    for (QWindow* shown : QGuiApplication::topLevelWindows())
        if (auto* found = qobject_cast<QML::MeshtideSharingNotification*>(shown)) notice = found;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(notice->position(),
              QPoint(100 + (1000 - notice->width()) / 2, 50 + (700 - notice->height()) / 2));
}

}  // namespace

namespace {

// The window's own QML with its share button and share area, for a session
// whose chat action runs and whose chat connection is up.
class CommunicationsWindowShareWidgetsTest : public CommunicationsWindowSharingTest {
protected:
    // Runs after the base constructor and before any window exists, so the window finds the
    // connected sub-session and the chat action when it is made.
    CommunicationsWindowShareWidgetsTest() {
        auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), m_Manager.get(),
                                                      Corlen::Sessions::SubSession::XMPP);
        m_Manager->setSubSession(xmpp);
        xmpp->setState(Corlen::Sessions::SubSession::Connected);
        m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
    }
    // Whatever must be in place at the window's construction has to be set before this call. A
    // failed load is reported but doesn't stop the test, so the tests check the items they depend
    // on most.
    QQuickItem* loaded() {
        window();
        EXPECT_TRUE(m_Window->loadQML(QString::fromLatin1(PondrelTest::kFrame), false));
        m_Window->resize(800, 600);
        return m_Window->rootObject();
    }
    QQuickItem* item(const char* name) { return PondrelTest::findItem(m_Window->contentItem(), name); }
    // This and toolTip() use the found item without a check, so the frame must be loaded and must
    // contain an item of that name.
    QString text(const char* name) { return item(name)->property("text").toString(); }
    QString toolTip() { return item("shareButton")->property("toolTipText").toString(); }
    void click(const char* name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name;
        // This emits the item's clicked signal directly. No mouse event is sent, so the button's
        // position, visibility or enabled state has no say in whether the click arrives.
        ASSERT_TRUE(QMetaObject::invokeMethod(target, "clicked")) << name;
    }
};

// Group and owner go to the session, available and enabled to the handler, and other to the
// sharing object. The last two fields are what the button must then show.
struct ButtonCase {
    const char* what;
    bool group;
    bool owner;
    bool available;
    bool enabled;
    bool other;
    bool expectEnabled;
    const char* toolTip;
};

TEST_F(CommunicationsWindowShareWidgetsTest, TheShareButtonFollowsTheHandlerAndTheSession) {
    // An owner may start whatever the handler says. A participant needs sharing to be available,
    // and in a group also enabled, as rows four and five show. Another ongoing share overrules all
    // of this, even for an owner.
    const std::vector<ButtonCase> cases = {
        {"owner of a one-to-one session", false, true, false, false, false, true, "Start Sharing"},
        {"participant, sharing available", false, false, true, false, false, true, "Start Sharing"},
        {"participant, not available", false, false, false, false, false, false, "Sharing Disabled"},
        {"group participant, available but off", true, false, true, false, false, false,
         "Sharing Disabled"},
        {"group participant, available and on", true, false, true, true, false, true, "Start Sharing"},
        {"group owner", true, true, false, false, false, true, "Start Sharing"},
        {"another share ongoing", false, true, false, false, true, false,
         "Unable to Start Multiple Shares"},
    };
    loaded();
    QQuickItem* button = item("shareButton");
    ASSERT_NE(button, nullptr);
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_Session->setGroup(c.group);
        m_Session->setSessionOwner(c.owner);
        m_Handler.setParticipantShareAvailable(c.available);
        m_Handler.setEnabled(c.enabled);
        m_Sharing.setOtherShareOngoing(c.other);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->isEnabled(), c.expectEnabled);
        EXPECT_EQ(toolTip(), QString::fromLatin1(c.toolTip));
    }
    // The last row leaves another share ongoing, which would keep its own tool tip in place, so it
    // is withdrawn before the states are tried.
    m_Sharing.setOtherShareOngoing(false);
    m_Session->setSessionOwner(true);
    m_Sharing.setState(MeshtideBase::Sharing);
    EXPECT_TRUE(button->property("active").toBool());
    EXPECT_EQ(toolTip(), QStringLiteral("End Sharing"));
    m_Sharing.setState(MeshtideBase::None);
    m_Sharing.setPreparingShare();
    EXPECT_EQ(toolTip(), QString()) << "no tool tip while a share is prepared";
}

TEST_F(CommunicationsWindowShareWidgetsTest, WithoutAHandlerThereIsNoShareButton) {
    // The base constructor has already set a handler, so it is taken away here, before loaded()
    // builds the window.
    m_Session->setPyraHandler(nullptr);
    loaded();
    EXPECT_FALSE(item("shareButton")->isVisible());
}

TEST_F(CommunicationsWindowShareWidgetsTest, TheButtonOpensTheSelectorOrEndsTheShare) {
    m_Session->setSessionOwner(true);
    loaded();
    click("shareButton");
    ASSERT_NE(selector(), nullptr);
    QPointer<PyraShareSelector> opened = selector();
    // A paused share counts as one that can be ended, so the same button now asks for the end and
    // opens nothing. The selector left from the first click has to go along with it.
    m_Sharing.setState(MeshtideBase::SharePaused);
    m_Requests.clear();
    click("shareButton");
    EXPECT_TRUE(m_Requests.names().contains("endRequested"));
    EXPECT_TRUE(deletedSoon(opened.data()));
}

TEST_F(CommunicationsWindowShareWidgetsTest, TheShareAreaTellsTheFloorHolderWhatTheShareDoes) {
    m_Sharing.setFloorHolder(true);
    loaded();
    const std::vector<std::pair<MeshtideBase::State, const char*>> cases = {
        {MeshtideBase::Reconnecting, "Share disconnected, trying to reconnect."},
        {MeshtideBase::Error,
         "Unable to start desktop share. Please try again later. If the problem persists, please "
         "contact your service provider."},
        {MeshtideBase::Joining, "Waiting for the host to start sharing"},
        {MeshtideBase::Login, "Preparing share"},
        {MeshtideBase::SharePaused, "Click the play button to start sharing your desktop."},
        {MeshtideBase::Joined, "Click the play button to start sharing your desktop."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        m_Sharing.setState(c.first);
        EXPECT_EQ(text("shareStateText"), QString::fromLatin1(c.second));
        EXPECT_TRUE(item("shareStateText")->isVisible());
        // The loading sign belongs to the two waiting states, Joining and Login. Reconnecting, for
        // example, shows its text without the sign.
        EXPECT_EQ(item("shareLoading")->isVisible(),
                  c.first == MeshtideBase::Joining || c.first == MeshtideBase::Login);
    }
    m_Sharing.setState(MeshtideBase::Sharing);
    EXPECT_TRUE(item("sharingText")->isVisible());
    EXPECT_EQ(text("sharingText"), QStringLiteral("You are currently sharing your desktop."));
    EXPECT_FALSE(item("shareStateText")->isVisible());
    EXPECT_FALSE(item("olderLibraryButtons")->isVisible());
}

TEST_F(CommunicationsWindowShareWidgetsTest, AViewedShareIsHeadedByItsHolderAsPlainText) {
    auto* holder = new Corlen::Contacts::IContact(m_Session);
    holder->setJid(QStringLiteral("ann@127.0.0.1"));
    // The name carries markup on purpose. The heading is plain text and shows the tags as they
    // are; the tool tip has to escape them, so "<b>" becomes "&lt;b&gt;" and is not rendered as
    // bold type.
    holder->setDisplayName(QStringLiteral("<b>Ann</b>"));
    contacts()->addToList(holder);
    m_Session->setGroup(true);
    m_Handler.setRoomOwner(true);
    loaded();
    m_Sharing.setCurrentSharer(QStringLiteral("ann@127.0.0.1"));
    m_Sharing.setState(MeshtideBase::ViewingShare);
    QQuickItem* heading = item("viewingText");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->property("text").toString(), QStringLiteral("Viewing: <b>Ann</b>"));
    EXPECT_EQ(heading->property("textFormat").toInt(), static_cast<int>(Qt::PlainText));
    QQuickItem* stop = item("stopViewedShareButton");
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->property("toolTipText").toString(),
              QStringLiteral("Stop &lt;b&gt;Ann&lt;/b&gt;'s Share"));
    click("stopViewedShareButton");
    EXPECT_TRUE(m_Requests.names().contains("endRequested"));

    holder->setDisplayName(QStringLiteral("Ann"));
    // The same sharer is set again after the renaming, and the heading must then carry the new
    // name instead of one kept from before.
    m_Sharing.setCurrentSharer(QStringLiteral("ann@127.0.0.1"));
    EXPECT_EQ(heading->property("text").toString(), QStringLiteral("Viewing: Ann"));
    m_Handler.setRoomOwner(false);
    EXPECT_FALSE(stop->isVisible());

    // The view's start lays the window out for the share.
    window().show();
    QQuickItem* view = item("shareView");
    ASSERT_NE(view, nullptr);
    // Emits the view's signal by name, without a real share behind it. The own video going off
    // shows that the frame passes the start on to the window.
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "shareStarted"));
    EXPECT_FALSE(window().getShowOwnVideo());
}

TEST_F(CommunicationsWindowShareWidgetsTest, TheOlderLibraryIsSteeredFromTheArea) {
    // The library choice, the floor and the join link are set before the load, so the area has to
    // be right from its first evaluation and not merely after a change.
    m_Sharing.setUsingNewLibrary(false);
    m_Sharing.setFloorHolder(true);
    m_Sharing.setJoinLink(QStringLiteral("https://127.0.0.1/join/7"));
    m_Sharing.setState(MeshtideBase::Joined);
    loaded();
    EXPECT_TRUE(item("olderLibraryButtons")->isVisible());
    EXPECT_TRUE(text("shareStateText").endsWith(
        QStringLiteral("\n\nCopy the invitation link with the Copy link button.")));
    click("startDesktopShareButton");
    EXPECT_TRUE(m_Requests.names().contains("startRequested"));
    bool noticeShown = false;
    // The notice is reachable only as a top-level window, so it is looked for by type; it must
    // also be visible, since one that is merely created would tell the user nothing.
    for (QWindow* shown : QGuiApplication::topLevelWindows())
        if (qobject_cast<QML::MeshtideSharingNotification*>(shown) && shown->isVisible()) noticeShown = true;
    EXPECT_TRUE(noticeShown);
    click("pauseDesktopShareButton");
    EXPECT_TRUE(m_Requests.names().contains("pauseRequested"));
    click("copyShareLinkButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://127.0.0.1/join/7"));
}

}  // namespace
