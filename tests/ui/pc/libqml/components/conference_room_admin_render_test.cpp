// The meeting room's set-up wizard as it shows on the suite's Xvfb.
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_admin_ui.h"

namespace {

using Admin = QML::ConferenceRoom::ConferenceRoomAdminUi;

// A fixture that builds the wizard as a real window on the suite's display and reads it back from
// its scene. SetUp prepares the display, the QML program, the version and the settings directory
// before it creates the window, because the window takes its contents from them. Each test then
// moves along with showPage, compares texts through shown and navigationShown, and leaves a
// picture with save. The window holds pointers to the calendar and the helper, so it has to go
// before they do.
class ConferenceRoomAdminRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp makes GoogleTest skip the test body, while TearDown still
        // runs and then resets a pointer that may be null.
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        // Set ahead of the window, so that its settings belong to this test's temporary directory
        // and not to the user's own.
        Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom, m_Settings.path());
        m_Window = std::make_unique<Admin>(&m_Calendar, QMap<QString, QString>{{"en", "English"}}, &m_Helper);
        m_Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window.get()));
    }
    void TearDown() override { m_Window.reset(); }

    // The texts of the visible items of that name inside the window.
    QStringList shown(const char* name) {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(m_Window->contentItem(), QString::fromLatin1(name), &items);
        QStringList texts;
        const QRectF inside(0, 0, m_Window->width(), m_Window->height());
        for (QQuickItem* item : items) {
            // isVisible also takes hidden parents into account, and an item without width draws
            // nothing of its own.
            if (!item->isVisible() || item->width() <= 0) continue;
            // Rectangles are compared in scene coordinates and a partial overlap is enough: in a
            // window 1280 wide, an item starting at x 1270 counts and one starting at 1280 does
            // not.
            if (!inside.intersects(item->mapRectToScene(item->boundingRect()))) continue;
            texts << item->property("text").toString();
        }
        // The texts keep the order in which collectItems found the items, and the tests compare
        // whole lists, so a changed item order fails them too.
        return texts;
    }
    bool navigationShown() {
        // The pane may be in the tree and yet be hidden or have no width; each of these counts as
        // not shown.
        QQuickItem* pane = PondrelTest::findItem(m_Window->contentItem(), "CRSetupNavigation");
        return pane && pane->isVisible() && pane->width() > 0;
    }
    void save(const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        m_Window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }
    void showPage(Admin::Page page, const char* view) {
        m_Window->setCurrentPage(page);
        // The view is looked up by name while events run, since it need not exist yet when
        // setCurrentPage returns.
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return PondrelTest::findItem(m_Window->contentItem(), view) != nullptr; }));
    }

    QTemporaryDir m_Settings;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::Calendar::CalendarManager m_Calendar;
    Corlen::ConferenceRoomHelper m_Helper;
    // Declared after the calendar and the helper it points at, so that it is also destroyed before
    // them.
    std::unique_ptr<Admin> m_Window;
};

TEST_F(ConferenceRoomAdminRenderTest, TheSignInPageAsksForTheClientAndTheAccount) {
    EXPECT_EQ(m_Window->size(), QSize(1280, 800));
    EXPECT_EQ(shown("signinTitle"), QStringList{"GET STARTED"});
    EXPECT_EQ(shown("fieldPlaceholder"), (QStringList{"Client URL", "Username", "Password"}));
    QQuickItem* password = PondrelTest::findItem(m_Window->contentItem(), "passwordFieldInput");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->property("echoMode").toInt(), 2);
    EXPECT_EQ(shown("signinButtonText"), QStringList{"Sign In"});
    EXPECT_EQ(shown("setupVersion"), QStringList{"Version 9.8.7"});
    EXPECT_FALSE(navigationShown());
    save("conference_room_setup_signin");
    showPage(Admin::EulaPage, "CRSetupEulaView");
    EXPECT_FALSE(navigationShown());
    EXPECT_EQ(shown("eulaButtonText"), (QStringList{"Decline", "I Agree"}));
}

TEST_F(ConferenceRoomAdminRenderTest, TheLaterPagesShowWhereTheWizardStands) {
    showPage(Admin::ConnectWithCalendarPage, "CRSetupConnectWithCalendarView");
    // The page's view being there does not mean that the pane beside it has been laid out, so this
    // is waited for separately.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return navigationShown(); }));
    // The bullet is part of the text and marks the current page: here the first entry carries it,
    // on the exit page the last one.
    EXPECT_EQ(shown("navigationEntry"),
              (QStringList{"\u2022 Connect with Google Calendar", "Set calendar for conference room", "Language",
                           "Session behavior", "Exit"}));
    EXPECT_EQ(shown("googleSigninButtonText"), QStringList{"Google Sign-in"});
    EXPECT_EQ(shown("pageButtonText"), QStringList{"Next"});
    EXPECT_EQ(shown("setupStrip"), QStringList{"SETUP"});
    save("conference_room_setup_connect");
    showPage(Admin::ExitPage, "CRSetupExitView");
    const QStringList exit = shown("exitText");
    // Checked with ASSERT because first() must not be called on an empty list.
    ASSERT_EQ(exit.size(), 1);
    EXPECT_TRUE(exit.first().startsWith(QStringLiteral("Set up complete.")));
    EXPECT_TRUE(exit.first().endsWith(QStringLiteral("Happy Conferencing!")));
    EXPECT_EQ(shown("pageButtonText"), (QStringList{"Previous", "Exit"}));
    EXPECT_EQ(shown("navigationEntry").last(), QStringLiteral("\u2022 Exit"));
    save("conference_room_setup_exit");
}

}  // namespace
