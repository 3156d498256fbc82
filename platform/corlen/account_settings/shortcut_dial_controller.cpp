#include "platform/corlen/account_settings/shortcut_dial_controller.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("platform/corlen/account_settings/shortcut_dial_controller")

namespace Corlen {
namespace Services {

bool ShortcutDialController::requestCall(const QString& address, bool flag) {
    bool accepted = false;
    emit callToAddress(address, accepted, flag);
    return accepted;
}

void ShortcutDialController::openSystemServices() {
    OVRA_INFO << "No keyboard-shortcut services settings to open on this platform";
}

void ShortcutDialController::subSessionStateChanged(const Sessions::SubSession*,
                                                    Sessions::SubSession::State) {}

}  // namespace Services
}  // namespace Corlen
