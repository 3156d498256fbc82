// The login window's in-window menu bar as the program shows it on the
// suite's Xvfb: its titles, and the entries of a menu opened from code.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"

namespace {

using PondrelTest::collectShownTexts;
using PondrelTest::itemsNamed;

// An entry's name, before the tab that leads to its key.
QStringList names(const QStringList& entries) {
    QStringList named;
    for (const QString& entry : entries) named << entry.section(QLatin1Char('\t'), 0, 0);
    return named;
}

class MenuBarRenderTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    // Opens a title's menu and reads the popup it shows.
    QStringList openedEntries(QQuickItem* title) {
        QObject* menu = nullptr;
        for (QObject* child : title->children())
            if (child->metaObject()->indexOfMethod("popup()") >= 0) menu = child;
        EXPECT_TRUE(menu);
        if (!menu) return {};
        QMetaObject::invokeMethod(menu, "popup");
        QQuickWindow* popup = nullptr;
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->isVisible() && window != m_Login && qobject_cast<QQuickWindow*>(window))
                    popup = static_cast<QQuickWindow*>(window);
            return popup != nullptr;
        }));
        QStringList texts;
        if (popup) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
            collectShownTexts(popup->contentItem(), &texts);
        }
        QMetaObject::invokeMethod(menu, "__dismissMenu");
        TestSupport::spinUntil([&] { return !popup || !popup->isVisible(); });
        return texts;
    }
    QQuickWindow* m_Login = nullptr;
};

TEST_F(MenuBarRenderTest, TheLoginWindowShowsItsMenusAndTheirEntries) {
    ASSERT_TRUE(start());
    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_TRUE(login);
    m_Login = login;
    login->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));

    QStringList shownTitles;
    QMap<QString, QQuickItem*> byTitle;
    for (QQuickItem* title : itemsNamed(login->rootObject(), "menuTitle")) {
        if (!title->isVisible()) continue;
        EXPECT_GT(title->width(), 0);
        EXPECT_GT(title->height(), 0);
        QStringList texts;
        collectShownTexts(title, &texts);
        ASSERT_EQ(texts.size(), 1);
        shownTitles << texts.first();
        byTitle.insert(texts.first(), title);
    }
    EXPECT_EQ(shownTitles.join(QLatin1Char('|')).toStdString(), "File|Edit|Window|Help");

    ASSERT_TRUE(byTitle.contains("File"));
    EXPECT_EQ(names(openedEntries(byTitle.value("File"))).join(QLatin1Char('|')).toStdString(),
              "About Pondrel|Sign In|Preferences...|Quit Pondrel");

    ASSERT_TRUE(byTitle.contains("Window"));
    const QString minimizeKey =
        Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sMinimize)
            .toString(QKeySequence::NativeText);
    ASSERT_FALSE(minimizeKey.isEmpty());
    const QStringList window = openedEntries(byTitle.value("Window"));
    EXPECT_TRUE(window.contains(QStringLiteral("Minimize\t") + minimizeKey))
        << window.join(QLatin1Char('|')).toStdString();
}

}  // namespace
