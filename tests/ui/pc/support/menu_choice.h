#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/window_activation.h"

namespace PondrelTest {

// Opens a widget menu of the window as the user does (open() clicks what
// opens it) and chooses the entry once it is enabled; look(menu), if given,
// sees the open menu first (its entries, a picture of it).
//
// The program closes a window's menu when the window loses the focus, as
// it must when the user turns to another program. Another case's window on
// the shared display may take the focus just then: the menu goes as it
// opens, or while its entry waits to be enabled. The user opens it again;
// so does this, a few times.
template <class Open, class Look>
void chooseFromMenu(QWindow* window, Open open, const QString& entry, Look look) {
    constexpr int kAttempts = 5;
    QStringList closings;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ASSERT_TRUE(activateWindow(window)) << "the window did not get the focus";
        open();
        if (::testing::Test::HasFatalFailure()) return;
        QPointer<QMenu> menu;
        if (!TestSupport::spinUntil([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            }, 10000)) {
            closings << QStringLiteral("not opened");
            continue;
        }
        QAction* chosen = nullptr;
        QStringList seen;
        for (QAction* action : menu->actions()) {
            const QString text = action->text().remove(QLatin1Char('&'));
            seen << text;
            if (text == entry) chosen = action;
        }
        ASSERT_TRUE(chosen) << "no " << entry.toStdString() << " in " << seen.join('|').toStdString();
        const QPointer<QAction> action = chosen;
        TestSupport::spinUntil([&] { return !menu || !menu->isVisible() || !action || action->isEnabled(); },
                               10000);
        if (!menu || !menu->isVisible()) {
            closings << QStringLiteral("closed before its entry was enabled");
            continue;
        }
        ASSERT_TRUE(action && action->isEnabled()) << entry.toStdString() << " stays greyed";
        look(menu.data());
        if (::testing::Test::HasFatalFailure()) return;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return;
    }
    FAIL() << "the menu for " << entry.toStdString() << " did not stay open: " << closings.join(", ").toStdString();
}

template <class Open>
void chooseFromMenu(QWindow* window, Open open, const QString& entry) {
    chooseFromMenu(window, open, entry, [](QMenu*) {});
}

}  // namespace PondrelTest
