// The login window's in-window menu bar as the program shows it on the
// suite's Xvfb: its titles, and the entries of a menu opened from code with
// their keys shown whole.
#include <QGuiApplication>
#include <QImage>
#include <QMap>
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

// The entries below `from` that show a key, with their places.
void collectKeyedEntries(QQuickItem* from, QMap<QString, QRect>* keys) {
    for (QQuickItem* child : from->childItems()) {
        if (!child->isVisible()) continue;
        const QString key = child->property("properties").toMap().value(QStringLiteral("shortcut")).toString();
        if (!key.isEmpty())
            keys->insert(child->property("text").toString().remove(QLatin1Char('&')) + QLatin1Char('\t') + key,
                         child->mapRectToScene(QRectF(0, 0, child->width(), child->height())).toAlignedRect());
        collectKeyedEntries(child, keys);
    }
}

// The blank columns right of the row's last dark (text) pixel, inside the
// frame: none where the text runs into the edge and is cut.
int blankRightOfText(const QImage& grab, const QRect& row) {
    const QRect inside = row.intersected(grab.rect().adjusted(0, 0, -2, 0));
    for (int x = inside.right(); x >= inside.left(); --x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (qGray(grab.pixel(x, y)) < 110) return inside.right() - x;
    return -1;
}

class MenuBarRenderTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    // Opens a title's menu and reads the popup it shows: its texts, and of
    // an entry with a key "name\tkey", which shows its key whole.
    QStringList openedEntries(QQuickItem* title, QStringList* keyed = nullptr) {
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
            QMap<QString, QRect> keys;
            collectKeyedEntries(popup->contentItem(), &keys);
            const QImage grab = popup->grabWindow();
            for (auto entry = keys.cbegin(); entry != keys.cend(); ++entry)
                if (keyed && blankRightOfText(grab, entry.value()) >= 4) keyed->append(entry.key());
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
    QStringList keyed;
    EXPECT_EQ(openedEntries(byTitle.value("File"), &keyed).join(QLatin1Char('|')).toStdString(),
              "About Pondrel|Sign In|Preferences...|Quit Pondrel");
    const QString quitKey = Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sQuit)
                                .toString(QKeySequence::NativeText);
    EXPECT_EQ(keyed.join(QLatin1Char('|')), QStringLiteral("Quit Pondrel\t") + quitKey);

    ASSERT_TRUE(byTitle.contains("Window"));
    const QString minimizeKey =
        Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sMinimize)
            .toString(QKeySequence::NativeText);
    ASSERT_FALSE(minimizeKey.isEmpty());
    keyed.clear();
    const QStringList window = openedEntries(byTitle.value("Window"), &keyed);
    EXPECT_TRUE(window.contains(QStringLiteral("Minimize"))) << window.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(keyed.contains(QStringLiteral("Minimize\t") + minimizeKey)) << keyed.join(QLatin1Char('|')).toStdString();
}

}  // namespace
