#pragma once

#include <QList>

#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

class QMenu;

namespace Utils {

// A window shortcut that triggers one of the application's menu actions.
struct ApplicationShortcut {
    KeyboardShortcuts::Shortcut shortcut;
    Providers::MenuActionId action;
};

// Quit, sign out and help, in that order; the table every window binds.
const QList<ApplicationShortcut>& applicationShortcuts();

// The application's menu action provider, null outside the program or
// before it exists.
Providers::MenuActionProvider* applicationMenuActionProvider();
// The provider's dock menu, null when there is none.
QMenu* applicationDockMenu();

}  // namespace Utils
