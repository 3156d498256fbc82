#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/keyboard_shortcuts")

namespace Utils {

QKeySequence KeyboardShortcuts::getShortcut(Shortcut id) {
    switch (id) {
        case sNone: return QKeySequence();
        case sPullCall: return QKeySequence(Qt::CTRL | Qt::Key_P);
        case sRetrieveParkedCall:
            return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P);
    }
    OVRA_ERROR << "no key sequence for shortcut " << static_cast<int>(id);
    return QKeySequence();
}

}  // namespace Utils
