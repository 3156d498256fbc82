#include "platform/corlen/services/shortcut_dial_controller.h"

namespace Corlen {
namespace Services {

bool ShortcutDialController::requestCall(const QString& address, bool flag) {
    bool accepted = false;
    emit callToAddress(address, accepted, flag);
    return accepted;
}

void ShortcutDialController::subSessionStateChanged(const Sessions::SubSession*,
                                                    Sessions::SubSession::State) {}

}  // namespace Services
}  // namespace Corlen
