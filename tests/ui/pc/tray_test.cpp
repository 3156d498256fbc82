#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "ui/pc/tray.h"

// The program's icon lives in the resources of the program's library; these
// take it away and bring it back (outside any namespace, as Qt asks).
static void removeProgramIconResource() { Q_CLEANUP_RESOURCE(icon); }
static void addProgramIconResource() { Q_INIT_RESOURCE(icon); }

namespace {

using PondrelTest::TrayIcon;

// The menu as text: action texts, "-" for separators, ">name" for submenus.
QStringList entries(const QMenu* menu) {
    QStringList out;
    if (!menu) return {QStringLiteral("no menu")};
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << QLatin1Char('>') + action->menu()->title();
        else
            out << action->text();
    }
    return out;
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_SignOut = new QAction(QStringLiteral("Sign Out"), &m_Owner);
        m_Exit = new QAction(QStringLiteral("Exit"), &m_Owner);
        m_About = new QAction(QStringLiteral("About"), &m_Owner);
        m_Open = new QAction(QStringLiteral("Open Application"), &m_Owner);
        m_Tray = new Tray(m_SignOut, m_Exit, m_About, m_Open, &m_Owner);
    }

    // The shown icon and the menu a right click on it opens.
    QSystemTrayIcon* icon() const { return TrayIcon::icon(&m_Owner); }
    QMenu* menu() const { return TrayIcon::menu(&m_Owner); }

    QObject m_Owner;
    QAction* m_SignOut = nullptr;
    QAction* m_Exit = nullptr;
    QAction* m_About = nullptr;
    QAction* m_Open = nullptr;
    Tray* m_Tray = nullptr;
};

const QStringList kSignedOut = {"Open Application", "-", "About", "-", "Sign Out", "Exit"};

TEST_F(TrayTest, BeforeSignInHoldsTheApplicationActions) {
    ASSERT_NE(icon(), nullptr);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(entries(menu()), kSignedOut);
    EXPECT_NEAR(menu()->windowOpacity(), 0.9, 0.01);  // stored in 8 bits
    EXPECT_EQ(icon()->toolTip(), QCoreApplication::applicationName());
}

TEST_F(TrayTest, SessionMenusComeFirstAndGoAtSignOut) {
    QMenu availability(QStringLiteral("Availability"));
    QMenu call(QStringLiteral("Default Call"));
    m_Tray->addMenu(&availability);
    m_Tray->addMenu(&call);
    EXPECT_EQ(entries(menu()),
              QStringList({">Availability", "-", ">Default Call", "-"}) + kSignedOut);
    m_Tray->clearMenus();
    EXPECT_EQ(entries(menu()), kSignedOut);
}

TEST_F(TrayTest, RemovingAMenuDropsEveryCopyAndAnUnknownOneChangesNothing) {
    QMenu availability(QStringLiteral("Availability"));
    m_Tray->addMenu(&availability);
    m_Tray->addMenu(&availability);
    // Had one copy been left in the list the rebuild would show it again.
    m_Tray->removeMenu(&availability);
    EXPECT_EQ(entries(menu()), kSignedOut);

    QMenu stranger;
    const QList<QAction*> before = menu()->actions();
    m_Tray->removeMenu(&stranger);
    EXPECT_EQ(menu()->actions(), before);  // not rebuilt
}

TEST_F(TrayTest, DeadActionsAndMenusAreLeftOut) {
    auto* gone = new QMenu(QStringLiteral("Gone"));
    m_Tray->addMenu(gone);
    delete gone;
    delete m_About;
    m_Tray->clearMenus();
    EXPECT_EQ(entries(menu()), QStringList({"Open Application", "-", "Sign Out", "Exit"}));
}

TEST_F(TrayTest, DoubleClickOpensTheApplicationUntilTheActionIsGone) {
    QSignalSpy spy(m_Open, &QAction::triggered);
    ASSERT_TRUE(TrayIcon::click(QSystemTrayIcon::Trigger, &m_Owner));
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(TrayIcon::doubleClick(&m_Owner));
    EXPECT_EQ(spy.count(), 1);
    delete m_Open;
    ASSERT_TRUE(TrayIcon::doubleClick(&m_Owner));  // must not crash
}

TEST_F(TrayTest, ShowsTheProgramIconsLargestImage) {
    addProgramIconResource();
    m_Tray->reloadIcon();
    ASSERT_NE(icon(), nullptr);
    const QIcon shown = icon()->icon();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.availableSizes(), QList<QSize>{QSize(256, 256)});
}

TEST_F(TrayTest, WithoutTheIconImageTheIconStaysEmpty) {
    removeProgramIconResource();
    QObject owner;
    auto* tray = new Tray(m_SignOut, m_Exit, m_About, m_Open, &owner);
    QSystemTrayIcon* shown = TrayIcon::icon(&owner);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->icon().isNull());
    EXPECT_EQ(entries(TrayIcon::menu(&owner)), kSignedOut);

    // A later reload that fails keeps the icon it has.
    addProgramIconResource();
    tray->reloadIcon();
    ASSERT_FALSE(shown->icon().isNull());
    removeProgramIconResource();
    tray->reloadIcon();
    EXPECT_FALSE(shown->icon().isNull());
    addProgramIconResource();
}

}  // namespace
