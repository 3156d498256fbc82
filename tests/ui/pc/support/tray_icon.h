#pragma once

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTest>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// The program's icon as the desktop's system tray sees it: the tray icons
// this process shows (those of the application's objects, or of another
// owner's), and the context menu a right click on one opens, its entries
// clicked as the user clicks them.
class TrayIcon {
public:
    // The icons shown; a tray lists each of them.
    static QList<QSystemTrayIcon*> shown(const QObject* owner = QCoreApplication::instance()) {
        QList<QSystemTrayIcon*> icons;
        for (QSystemTrayIcon* icon : owner->findChildren<QSystemTrayIcon*>())
            if (icon->isVisible()) icons << icon;
        return icons;
    }
    // The program's one icon; null unless exactly one shows.
    static QSystemTrayIcon* icon(const QObject* owner = QCoreApplication::instance()) {
        const QList<QSystemTrayIcon*> icons = shown(owner);
        return icons.size() == 1 ? icons.first() : nullptr;
    }
    // The menu a right click opens: the icon's context menu, a top-level
    // menu of the process.
    static QMenu* menu(const QObject* owner = QCoreApplication::instance()) {
        QSystemTrayIcon* shownIcon = icon(owner);
        QMenu* context = shownIcon ? shownIcon->contextMenu() : nullptr;
        return context && QApplication::topLevelWidgets().contains(context) ? context : nullptr;
    }
    // The entries the menu shows, without their mnemonic marks.
    static QStringList entries(const QMenu* shownMenu = menu()) {
        QStringList texts;
        if (!shownMenu) return texts;
        for (QAction* action : shownMenu->actions())
            if (action->isVisible() && !action->isSeparator()) texts << plain(action->text());
        return texts;
    }
    // The menu's entry that opens a submenu of that title, or null.
    static QMenu* submenu(const QString& title, const QMenu* shownMenu = menu()) {
        if (!shownMenu) return nullptr;
        for (QAction* action : shownMenu->actions())
            if (action->isVisible() && action->menu() && plain(action->menu()->title()) == title)
                return action->menu();
        return nullptr;
    }
    // What the tray reports of a click (the reason) on the icon.
    static bool click(QSystemTrayIcon::ActivationReason reason = QSystemTrayIcon::Trigger,
                      const QObject* owner = QCoreApplication::instance()) {
        QSystemTrayIcon* shownIcon = icon(owner);
        if (!shownIcon) return false;
        emit shownIcon->activated(reason);
        return true;
    }
    static bool doubleClick(const QObject* owner = QCoreApplication::instance()) {
        return click(QSystemTrayIcon::DoubleClick, owner);
    }
    // Right-clicks the icon and clicks the entries of the path in turn: each
    // but the last opens its submenu, the last is clicked once enabled.
    // Empty when it was chosen, else what stood in the way.
    static QString choose(const QStringList& path) {
        QSystemTrayIcon* shownIcon = icon();
        QMenu* current = menu();
        if (!shownIcon || !current) return QStringLiteral("no tray icon with a menu shows");
        emit shownIcon->activated(QSystemTrayIcon::Context);
        // Trays sit at a corner of the screen; the menu opens beside it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        current->popup(screen.bottomRight() - QPoint(8, 8));
        for (int at = 0; at < path.size(); ++at) {
            const QPointer<QMenu> open = current;
            if (!TestSupport::spinUntil([open] { return open && open->isVisible(); }, kShowMs))
                return QStringLiteral("the menu holding ") + path.at(at) + QStringLiteral(" did not open");
            QAction* entry = nullptr;
            for (QAction* action : open->actions())
                if (action->isVisible() && !action->isSeparator() &&
                    plain(action->menu() ? action->menu()->title() : action->text()) == path.at(at))
                    entry = action;
            if (!entry) {
                open->hide();
                return QStringLiteral("no entry ") + path.at(at) + QStringLiteral(" in ") +
                       entries(open).join(QLatin1Char('|'));
            }
            const QPointer<QAction> chosen = entry;
            if (!TestSupport::spinUntil([chosen] { return chosen && chosen->isEnabled(); }, kShowMs))
                return path.at(at) + QStringLiteral(" stays greyed");
            QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(chosen).center());
            current = chosen ? chosen->menu() : nullptr;
        }
        return QString();
    }

private:
    // A loaded machine can take seconds to map a menu.
    static constexpr int kShowMs = 20000;
    static QString plain(QString text) { return text.remove(QLatin1Char('&')); }
};

}  // namespace PondrelTest
