/*
 * Checks a watcher that turns the connection state of a session manager into one enabled value and
 * passes it on to actions, widgets, slots and an aggregation enabler. The value depends on whether
 * the manager is reconnecting and, for the SIP and XMPP kinds, on the state of that sub-session.
 * The fixture creates both sub-sessions but hands them to the manager only when a test asks, so
 * their absence can be tested too. Target records the calls it receives, which shows when each
 * kind of connection delivers a value.
 */
#include <QAction>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using Corlen::Sessions::SubSession;
using Utils::SessionStateWatcherEnabler;

// Records what the watcher calls on it.
class Target : public QWidget {
    Q_OBJECT
public:
    QList<bool> shown;
    QList<bool> enabledCalls;

public slots:
    void showConnected(bool on) { shown << on; }
    // QWidget::setEnabled is not virtual, so this slot hides it: a call by slot name is recorded
    // here, while one through a QWidget pointer goes past the list.
    void setEnabled(bool on) {
        enabledCalls << on;
        QWidget::setEnabled(on);
    }
};

class SessionStateWatcherTest : public ::testing::Test {
protected:
    SessionStateWatcherTest()
        : m_Sip(QStringLiteral("sip"), nullptr, SubSession::SIP),
          m_Xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP) {
        TestSupport::EnsureGuiApplication();
    }
    // Kept out of the constructor so that tests can run a watcher on a manager without
    // sub-sessions.
    void addSubSessions() {
        m_Manager.setSubSession(&m_Sip);
        m_Manager.setSubSession(&m_Xmpp);
    }

    Ovra::Test::LogCapture m_Log;
    SessionManagerBase m_Manager{QStringLiteral("user"), nullptr};
    SubSession m_Sip;
    SubSession m_Xmpp;
};

TEST_F(SessionStateWatcherTest, NoSubSessionFollowsOnlyTheReconnection) {
    SessionStateWatcherEnabler watcher(&m_Manager, SessionStateWatcherEnabler::NoSubSession,
                                       nullptr);
    QSignalSpy changes(&watcher, &SessionStateWatcherEnabler::sessionEnabled);
    EXPECT_TRUE(watcher.enabled());
    m_Manager.setReconnecting(true);
    EXPECT_FALSE(watcher.enabled());
    addSubSessions();
    // Neither state may matter to a NoSubSession watcher; the value stays false because the
    // manager is still reconnecting.
    m_Sip.setState(SubSession::Failed);
    m_Xmpp.setState(SubSession::Connected);
    EXPECT_FALSE(watcher.enabled());
    m_Manager.setReconnecting(false);
    EXPECT_TRUE(watcher.enabled());
    // One signal per change of value: false when reconnecting began and true when it ended. The
    // added sub-sessions and their states must add none.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_TRUE(changes.at(1).at(0).toBool());

    m_Manager.setReconnecting(true);
    // Built while reconnecting is already under way, so the watcher has to read the present state
    // and not wait for the next signal.
    SessionStateWatcherEnabler late(&m_Manager, SessionStateWatcherEnabler::NoSubSession, nullptr);
    EXPECT_FALSE(late.enabled());
}

TEST_F(SessionStateWatcherTest, ASubSessionWatcherFollowsOnlyItsKind) {
    addSubSessions();
    m_Sip.setState(SubSession::Connected);
    SessionStateWatcherEnabler xmpp(&m_Manager, SessionStateWatcherEnabler::XmppSubSession,
                                    nullptr);
    SessionStateWatcherEnabler sip(&m_Manager, SessionStateWatcherEnabler::SipSubSession, nullptr);
    EXPECT_FALSE(xmpp.enabled());
    EXPECT_TRUE(sip.enabled());

    QSignalSpy changes(&xmpp, &SessionStateWatcherEnabler::sessionEnabled);
    m_Sip.setState(SubSession::Failed);
    m_Sip.setState(SubSession::Connected);
    // The SIP session failed and came back, which must not reach the XMPP watcher at all, not even
    // as a repeated value.
    EXPECT_EQ(changes.count(), 0);
    m_Xmpp.setState(SubSession::Connected);
    EXPECT_TRUE(xmpp.enabled());
    // Any step away from Connected counts, so a session that is still disconnecting already reads
    // as disabled.
    m_Xmpp.setState(SubSession::Disconnecting);
    EXPECT_FALSE(xmpp.enabled());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(sip.enabled());
}

TEST_F(SessionStateWatcherTest, AMissingSubSessionCountsAsConnected) {
    // The manager has no sub-sessions here, and a watcher for a kind that is absent must not hold
    // its targets disabled.
    for (auto type : {SessionStateWatcherEnabler::SipSubSession,
                      SessionStateWatcherEnabler::XmppSubSession}) {
        SessionStateWatcherEnabler watcher(&m_Manager, type, nullptr);
        EXPECT_TRUE(watcher.enabled()) << type;
    }
}

TEST_F(SessionStateWatcherTest, TargetsFollowTheValueEachInItsOwnWay) {
    addSubSessions();
    SessionStateWatcherEnabler watcher(&m_Manager, SessionStateWatcherEnabler::XmppSubSession,
                                       nullptr);
    QAction action(nullptr);
    Target slotTarget;
    Target plainWidget;
    Target lateReader;
    Utils::AggregationEnabler enabler(nullptr, true);
    EXPECT_TRUE(watcher.connect(&action));
    EXPECT_TRUE(watcher.connect(&slotTarget, SLOT(showConnected(bool))));
    EXPECT_TRUE(watcher.connect(&plainWidget));
    // The cast selects the overload for const QObject, which behaves differently from the widget
    // overload used above it.
    EXPECT_TRUE(watcher.connect(static_cast<const QObject*>(&lateReader)));
    EXPECT_TRUE(watcher.connect(&enabler));

    // A hidden QAction reads as disabled; shown again it is enabled, since the
    // watcher never disables it.
    EXPECT_FALSE(action.isVisible());
    // The XMPP session is not connected yet, so connecting a slot delivers the present value false
    // at once.
    EXPECT_EQ(slotTarget.shown, QList<bool>{false});
    EXPECT_FALSE(plainWidget.isEnabled());
    // This kind of connection gives no value on connecting; the first one arrives with the next
    // change, as the single true below shows.
    EXPECT_TRUE(lateReader.enabledCalls.isEmpty());
    EXPECT_FALSE(enabler.isEnabled());
    // The watcher takes part as one voter, and its vote of false is what disables the enabler
    // here.
    EXPECT_TRUE(enabler.isVoter(&watcher));

    m_Xmpp.setState(SubSession::Connected);
    EXPECT_TRUE(action.isVisible());
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(slotTarget.shown, (QList<bool>{false, true}));
    EXPECT_TRUE(plainWidget.isEnabled());
    EXPECT_EQ(lateReader.enabledCalls, QList<bool>{true});
    EXPECT_TRUE(enabler.isEnabled());

    // Reconnecting overrides a sub-session that is still Connected, and ending it restores the
    // value without a new sub-session state.
    m_Manager.setReconnecting(true);
    EXPECT_FALSE(action.isVisible());
    EXPECT_EQ(slotTarget.shown, (QList<bool>{false, true, false}));
    m_Manager.setReconnecting(false);
    EXPECT_TRUE(action.isVisible());
    EXPECT_TRUE(action.isEnabled());
}

TEST_F(SessionStateWatcherTest, NullTargetsAreRefused) {
    SessionStateWatcherEnabler watcher(&m_Manager, SessionStateWatcherEnabler::NoSubSession,
                                       nullptr);
    // The casts choose the overload under test, since a bare nullptr would be ambiguous. Each
    // overload has to report the refusal by returning false.
    EXPECT_FALSE(watcher.connect(static_cast<QAction*>(nullptr)));
    EXPECT_FALSE(watcher.connect(static_cast<Utils::AggregationEnabler*>(nullptr)));
    EXPECT_FALSE(watcher.connect(static_cast<QWidget*>(nullptr), SLOT(showConnected(bool))));
    EXPECT_FALSE(watcher.connect(static_cast<const QObject*>(nullptr)));
}

}  // namespace

#include "session_state_watcher_enabler_test.moc"
