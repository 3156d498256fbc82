#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_action_binding")

namespace Utils {

// Binds a menu-bar action entry. Least form beyond the store's own edit and
// window commands: the other rows are completed with the menu-bar action
// binding.
void MenuActionStore::connectMenuItem(MenuBar::ActionId::Value id, Menu::MenuItem* menuItem) {
    switch (id) {
        case MenuBar::ActionId::ECut:
        case MenuBar::ActionId::ECopy:
        case MenuBar::ActionId::EPaste:
        case MenuBar::ActionId::ESelectAll: connectTextFieldAction(menuItem, id); break;
        case MenuBar::ActionId::EMinimize:
        case MenuBar::ActionId::EZoom:
        case MenuBar::ActionId::EClose:
        case MenuBar::ActionId::EAlwaysOnTop: connectWindowMenuItem(menuItem, id); break;
        default: break;
    }
}

// Binds a communication-window action entry. Least form: completed with the
// communication-window action binding.
void MenuActionStore::connectMenuItem(Actions::CommunicationsWindowMenuActions::ActionType,
                                      Menu::MenuItem*) {}

}  // namespace Utils
