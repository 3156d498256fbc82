#pragma once

#include "ui/pc/Providers/menu_action_provider.h"

namespace Providers {

// The menu-action provider with the dock menu and the application menus.
// Least form; completed with the macOS menus.
class MenuActionProviderMac : public MenuActionProvider {
    Q_OBJECT
public:
    using MenuActionProvider::MenuActionProvider;

    QMenu* getActionsMenu(bool flag) const override;
    QMenu* getOptionsMenu() const override;
};

}  // namespace Providers
