#include "ui/pc/Providers/menu_action_provider_mac.h"

namespace Providers {

QMenu* MenuActionProviderMac::getActionsMenu(bool) const { return nullptr; }

QMenu* MenuActionProviderMac::getOptionsMenu() const { return nullptr; }

}  // namespace Providers
