// The session debug window offscreen: the model it shows, one row per
// sub-session with its kind, state and host, and the start/stop button.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_sub_session.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using Corlen::Sessions::SubSession;

class SessionDebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("dev"), &m_Config);
        m_Window = std::make_unique<QML::SessionDebugWindow>(nullptr);
        ASSERT_TRUE(m_Window->loadQML(QStringLiteral("qrc:/windows/SessionDebugWindow/SessionDebugWindow.qml"), true));
        EXPECT_EQ(m_Window->size(), QSize(480, 140));
    }
    void TearDown() override { m_Window.reset(); }
    QStringList shown(const char* name) { return PondrelTest::visibleTexts(m_Window->contentItem(), name); }

    Corlen::Configuration::Config m_Config;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    std::unique_ptr<QML::SessionDebugWindow> m_Window;
};

TEST_F(SessionDebugWindowTest, ANewModelIsAnnouncedOnceAndADestroyedOneEmptiesTheList) {
    EXPECT_EQ(m_Window->componentMinimumSize(), QSize(480, 100));
    QSignalSpy changes(m_Window.get(), &QML::SessionDebugWindow::modelChanged);
    auto model = std::make_unique<Corlen::Sessions::SessionModel>();
    TestSupport::RecordingSubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    model->replace(nullptr, &xmpp);
    m_Window->setModel(model.get());
    m_Window->setModel(model.get());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().first().value<QAbstractItemModel*>(), model.get());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("sessionKind").size() == 1; }));
    model.reset();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().value<QAbstractItemModel*>(), nullptr);
    EXPECT_EQ(m_Window->model(), nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return shown("sessionKind").isEmpty(); }));
    EXPECT_EQ(shown("sessionsHeading"), QStringList{QStringLiteral("Sessions: 0")});
}

TEST_F(SessionDebugWindowTest, EachSubSessionShowsItsKindStateAndHostWithStopOrStart) {
    TestSupport::RecordingSubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    xmpp.setState(SubSession::Connected);
    xmpp.setCurrentHost(QStringLiteral("127.0.0.1"));
    TestSupport::RecordingSubSession sip(QStringLiteral("sip"), nullptr, SubSession::SIP);
    sip.setState(SubSession::Disconnected);
    m_Session->setSubSession(&xmpp);
    m_Session->setSubSession(&sip);
    m_Window->setModel(m_Session->getSessionModel());
    m_Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window.get()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("sessionKind").size() == 2; }));
    EXPECT_EQ(shown("sessionsHeading"), QStringList{QStringLiteral("Sessions: 2")});
    EXPECT_EQ(shown("sessionKind"), (QStringList{"Type: XMPP", "Type: SIP"}));
    EXPECT_EQ(shown("sessionState"), (QStringList{"State: Connected", "State: None"}));
    EXPECT_EQ(shown("sessionHost"), (QStringList{"CurrentHost: 127.0.0.1", "CurrentHost: "}));
    EXPECT_EQ(shown("sessionButton"), (QStringList{"Stop", "Start"}));

    QList<QQuickItem*> buttons;
    PondrelTest::collectItems(m_Window->contentItem(), QStringLiteral("sessionButton"), &buttons);
    ASSERT_EQ(buttons.size(), 2);
    // The rows are laid out before the next frame.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return buttons.first()->x() > 0 && buttons.last()->x() > 0; }));
    for (QQuickItem* button : buttons)
        QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_EQ(xmpp.stopCount(), 1);
    EXPECT_EQ(xmpp.startCount(), 0);
    EXPECT_EQ(sip.startCount(), 1);
    EXPECT_EQ(sip.stopCount(), 0);

    xmpp.setState(SubSession::Disconnecting);
    EXPECT_EQ(shown("sessionState").first(), QStringLiteral("State: Disconnecting"));
    EXPECT_EQ(shown("sessionButton").first(), QStringLiteral("Start"));
}

}  // namespace
