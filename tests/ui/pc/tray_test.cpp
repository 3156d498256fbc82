#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_application.h"
#include "ui/pc/tray.h"

// The program's icon lives in the resources of the program's library; these
// take it away and bring it back (outside any namespace, as Qt asks).
static void removeProgramIconResource() { Q_CLEANUP_RESOURCE(icon); }
static void addProgramIconResource() { Q_INIT_RESOURCE(icon); }

namespace {

// The menu as text: action texts, "-" for separators, ">name" for submenus.
QStringList entries(const QMenu* menu) {
    QStringList out;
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
        m_Tray = std::make_unique<Tray>(m_SignOut, m_Exit, m_About, m_Open, nullptr);
    }

    QObject m_Owner;
    QAction* m_SignOut = nullptr;
    QAction* m_Exit = nullptr;
    QAction* m_About = nullptr;
    QAction* m_Open = nullptr;
    std::unique_ptr<Tray> m_Tray;
};

const QStringList kSignedOut = {"Open Application", "-", "About", "-", "Sign Out", "Exit"};

TEST_F(TrayTest, BeforeSignInHoldsTheApplicationActions) {
    EXPECT_EQ(entries(m_Tray->menu()), kSignedOut);
    EXPECT_EQ(m_Tray->trayIcon()->contextMenu(), m_Tray->menu());
    EXPECT_NEAR(m_Tray->menu()->windowOpacity(), 0.9, 0.01);  // stored in 8 bits
    EXPECT_EQ(m_Tray->trayIcon()->toolTip(), QCoreApplication::applicationName());
}

TEST_F(TrayTest, SessionMenusComeFirstAndGoAtSignOut) {
    QMenu availability(QStringLiteral("Availability"));
    QMenu call(QStringLiteral("Default Call"));
    m_Tray->addMenu(&availability);
    m_Tray->addMenu(&call);
    EXPECT_EQ(entries(m_Tray->menu()),
              QStringList({">Availability", "-", ">Default Call", "-"}) + kSignedOut);
    m_Tray->clearMenus();
    EXPECT_EQ(entries(m_Tray->menu()), kSignedOut);
}

TEST_F(TrayTest, RemovingAMenuDropsEveryCopyAndAnUnknownOneChangesNothing) {
    QMenu availability(QStringLiteral("Availability"));
    m_Tray->addMenu(&availability);
    m_Tray->addMenu(&availability);
    // Had one copy been left in the list the rebuild would show it again.
    m_Tray->removeMenu(&availability);
    EXPECT_EQ(entries(m_Tray->menu()), kSignedOut);

    QMenu stranger;
    const QList<QAction*> before = m_Tray->menu()->actions();
    m_Tray->removeMenu(&stranger);
    EXPECT_EQ(m_Tray->menu()->actions(), before);  // not rebuilt
}

TEST_F(TrayTest, DeadActionsAndMenusAreLeftOut) {
    auto* menu = new QMenu(QStringLiteral("Gone"));
    m_Tray->addMenu(menu);
    delete menu;
    delete m_About;
    m_Tray->clearMenus();
    EXPECT_EQ(entries(m_Tray->menu()), QStringList({"Open Application", "-", "Sign Out", "Exit"}));
}

TEST_F(TrayTest, DoubleClickOpensTheApplicationUntilTheActionIsGone) {
    QSignalSpy spy(m_Open, &QAction::triggered);
    m_Tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(spy.count(), 0);
    m_Tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(spy.count(), 1);
    delete m_Open;
    m_Tray->activated(QSystemTrayIcon::DoubleClick);  // must not crash
}

TEST_F(TrayTest, ShowsTheProgramIconsLargestImage) {
    addProgramIconResource();
    m_Tray->reloadIcon();
    const QIcon icon = m_Tray->trayIcon()->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(256, 256)});
}

TEST_F(TrayTest, WithoutTheIconImageTheIconStaysEmpty) {
    removeProgramIconResource();
    Tray tray(m_SignOut, m_Exit, m_About, m_Open, nullptr);
    EXPECT_TRUE(tray.trayIcon()->icon().isNull());
    EXPECT_EQ(entries(tray.menu()), kSignedOut);

    // A later reload that fails keeps the icon it has.
    addProgramIconResource();
    tray.reloadIcon();
    ASSERT_FALSE(tray.trayIcon()->icon().isNull());
    removeProgramIconResource();
    tray.reloadIcon();
    EXPECT_FALSE(tray.trayIcon()->icon().isNull());
    addProgramIconResource();
}

}  // namespace
