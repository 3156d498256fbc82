#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimeLine>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "tests/support/gui_application.h"
#include "tests/support/event_loop_runner.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/notification_manager.h"

namespace {

using QML::CommunicationNotification;
using Session = Corlen::Controllers::CommunicationSession;

// A 1920x1080 desktop: R = 1919, B = 1079.
const QRect kScreen(0, 0, 1920, 1080);

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        TestSupport::EnsureGuiApplication();
        Utils::WindowManager::setActiveScreenRectOverride(kScreen);
        m_Manager = std::make_unique<NotificationManager>();
        m_Manager->setProviderFactory(&m_Factory);
    }
    void TearDown() override {
        m_Manager->removeNotifications();
        TestSupport::spinUntil([&] { return m_Manager->notifications().isEmpty(); });
        m_Manager.reset();
        Utils::WindowManager::setActiveScreenRectOverride(QRect());
    }

    // Opens a notification of the given size; the manager lays it out anew.
    CommunicationNotification* show(Session* session, CommunicationNotification::NotificationType type,
                                    int height, bool centered = false) {
        CommunicationNotification* n = m_Manager->showNotification(session, type);
        if (!n) return nullptr;
        n->setProperty("centered", centered);
        n->resize(300, height);
        m_Manager->repositionNotifications();
        return n;
    }

    // Closes a window and waits until the slide has ended.
    void closeAndSettle(QWindow* window) {
        const int before = m_Manager->notifications().size();
        window->close();
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            return m_Manager->notifications().size() == before - 1 &&
                   m_Manager->timeLine()->state() == QTimeLine::NotRunning;
        }));
    }

    Providers::Factory m_Factory;
    std::unique_ptr<NotificationManager> m_Manager;
    Session m_First;
    Session m_Second;
    Session m_Third;
};

TEST_F(NotificationManagerTest, CallsSitBelowChatsInTheCornerStack) {
    auto* chat = show(&m_First, CommunicationNotification::ChatNotification, 100);
    auto* call = show(&m_Second, CommunicationNotification::CallNotification, 80);
    ASSERT_TRUE(chat && call);
    EXPECT_EQ(call->getSession(), &m_Second);
    EXPECT_EQ(call->commsSessionUiHelper(), m_Factory.getCommsSessionUiHelper());
    EXPECT_TRUE(call->flags() & Qt::FramelessWindowHint);
    // x = R - 5 - width; the stack starts at B - 5 and keeps 2 pixels apart.
    EXPECT_EQ(call->position(), QPoint(1919 - 5 - 300, 1079 - 5 - 80 - 2));
    EXPECT_EQ(chat->position(), QPoint(1614, 1079 - 5 - 80 - 2 - 100 - 2));
    EXPECT_TRUE(call->isVisible());
}

TEST_F(NotificationManagerTest, AToastThatGrowsKeepsItsRightEdgeOnTheScreen) {
    auto* call = show(&m_First, CommunicationNotification::CallNotification, 80);
    ASSERT_TRUE(call);
    const int y = call->y();
    call->resize(380, 80);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return call->position() == QPoint(1919 - 5 - 380, y); }))
        << call->x() << "," << call->y() << " " << call->width();
}

TEST_F(NotificationManagerTest, TheNewerCallIsLowest) {
    auto* older = show(&m_First, CommunicationNotification::CallNotification, 80);
    auto* newer = show(&m_Second, CommunicationNotification::CallNotification, 80);
    EXPECT_EQ(m_Manager->notifications(), QList<QWindow*>({newer, older}));
    EXPECT_LT(older->y(), newer->y());
}

TEST_F(NotificationManagerTest, OnePerSessionAndKindExceptGuests) {
    ASSERT_NE(show(&m_First, CommunicationNotification::ChatNotification, 60), nullptr);
    EXPECT_EQ(m_Manager->showNotification(&m_First, CommunicationNotification::ChatNotification),
              nullptr);
    EXPECT_NE(show(&m_First, CommunicationNotification::CallNotification, 60), nullptr);

    Corlen::Contacts::IContact alice;
    Corlen::Contacts::IContact bob;
    auto* a = show(&m_First, CommunicationNotification::GuestNotification, 60);
    auto* b = show(&m_First, CommunicationNotification::GuestNotification, 60);
    ASSERT_TRUE(a && b);
    a->setGuestContact(&alice);
    b->setGuestContact(&bob);
    EXPECT_EQ(m_Manager->getGuestNotification(&m_First, CommunicationNotification::GuestNotification, &bob), b);
    closeAndSettle(b);
    QPointer<QWindow> guardA(a);
    m_Manager->closeGuestNotificationIfActive(&m_First, &bob);  // already gone
    EXPECT_FALSE(guardA.isNull());
    m_Manager->closeGuestNotificationIfActive(&m_First, &alice);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return guardA.isNull(); }));
}

TEST_F(NotificationManagerTest, ClosingTheLowestSlidesTheOthersDownThenPlacesThemExactly) {
    auto* lowest = show(&m_First, CommunicationNotification::ChatNotification, 120);
    auto* middle = show(&m_Second, CommunicationNotification::ChatNotification, 90);
    auto* top = show(&m_Third, CommunicationNotification::ChatNotification, 70);
    lowest->close();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Manager->notifications().size() == 2; }));
    QTimeLine* timeline = m_Manager->timeLine();
    EXPECT_EQ(timeline->duration(), 350);
    EXPECT_EQ(timeline->endFrame(), 120);  // the departed window's height
    ASSERT_EQ(timeline->state(), QTimeLine::Running);

    // Drive the rest of the slide by hand: each frame moves the followers
    // down by its step.
    timeline->stop();
    const int base = timeline->currentFrame();
    const int middleY = middle->y();
    const int topY = top->y();
    m_Manager->moveNotifications(base + 30);
    m_Manager->moveNotifications(base + 50);
    EXPECT_EQ(middle->y(), middleY + 50);
    EXPECT_EQ(top->y(), topY + 50);
    EXPECT_EQ(middle->height(), 90);

    m_Manager->repositionNotifications();
    EXPECT_EQ(middle->position(), QPoint(1614, 1079 - 5 - 90 - 2));
    EXPECT_EQ(top->position(), QPoint(1614, 1079 - 5 - 90 - 2 - 70 - 2));
}

TEST_F(NotificationManagerTest, TheSlideEndsWithTheExactLayout) {
    auto* lowest = show(&m_First, CommunicationNotification::ChatNotification, 120);
    auto* upper = show(&m_Second, CommunicationNotification::ChatNotification, 90);
    closeAndSettle(lowest);
    EXPECT_EQ(upper->position(), QPoint(1614, 1079 - 5 - 90 - 2));
}

TEST_F(NotificationManagerTest, CentredWindowsFormTheirOwnColumn) {
    auto* corner = show(&m_First, CommunicationNotification::ChatNotification, 100);
    auto* first = show(&m_Second, CommunicationNotification::GuestNotification, 101, true);
    auto* second = show(&m_Third, CommunicationNotification::GuestNotification, 60, true);
    EXPECT_EQ(corner->position(), QPoint(1614, 1079 - 5 - 100 - 2));
    EXPECT_EQ(first->position(), QPoint((1920 - 300) / 2, (1080 - 101) / 2));
    EXPECT_EQ(second->position(), QPoint(810, (1080 - 60) / 2 + 101 + 2));

    // A departing centred window pulls the centred ones after it up and
    // leaves the corner alone.
    first->close();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Manager->notifications().size() == 2; }));
    m_Manager->timeLine()->stop();
    const int base = m_Manager->timeLine()->currentFrame();
    const int cornerY = corner->y();
    const int secondY = second->y();
    m_Manager->moveNotifications(base + 40);
    EXPECT_EQ(second->y(), secondY - 40);
    EXPECT_EQ(corner->y(), cornerY);
}

TEST_F(NotificationManagerTest, AcceptingIgnoringOrLosingTheSessionCloses) {
    auto* chat = show(&m_First, CommunicationNotification::ChatNotification, 60);
    emit chat->chatNotificationAccepted();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Manager->notifications().isEmpty(); }));

    auto session = std::make_unique<Session>();
    show(session.get(), CommunicationNotification::CallNotification, 60);
    session.reset();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Manager->notifications().isEmpty(); }));

    show(&m_First, CommunicationNotification::CallNotification, 60);
    m_Manager->closeCallNotificationIfActive(&m_First);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Manager->notifications().isEmpty(); }));
}

TEST_F(NotificationManagerTest, AScreenChangeLaysTheStackOutAgain) {
    auto* chat = show(&m_First, CommunicationNotification::ChatNotification, 100);
    Utils::WindowManager::setActiveScreenRectOverride(QRect(0, 0, 1280, 720));
    QScreen* screen = QGuiApplication::primaryScreen();
    emit screen->availableGeometryChanged(screen->availableGeometry());
    EXPECT_EQ(chat->position(), QPoint(1279 - 5 - 300, 719 - 5 - 100 - 2));
}

TEST_F(NotificationManagerTest, AnUnknownObjectChangesOnlyTheBookkeeping) {
    auto* chat = show(&m_First, CommunicationNotification::ChatNotification, 100);
    QObject stranger;
    m_Manager->closed(&stranger);
    EXPECT_EQ(m_Manager->notifications(), QList<QWindow*>({chat}));
    EXPECT_EQ(m_Manager->timeLine()->state(), QTimeLine::NotRunning);
}

}  // namespace
