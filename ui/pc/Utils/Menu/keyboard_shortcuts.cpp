#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/keyboard_shortcuts")

namespace Utils {
namespace {

// A platform without a binding of its own (the offscreen one) gets the
// common one.
QKeySequence standardOr(QKeySequence::StandardKey key, int fallback) {
    const QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(fallback) : sequence;
}

}  // namespace

QKeySequence KeyboardShortcuts::getShortcut(Shortcut id) {
    switch (id) {
        case sNone: return QKeySequence();
        case sCloseWindow: return QKeySequence(Qt::CTRL | Qt::Key_W);
        case sSignOut: return QKeySequence(Qt::CTRL | Qt::Key_O);
        case sHelp: return standardOr(QKeySequence::HelpContents, Qt::Key_F1);
        case sQuit: return standardOr(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
        case sPullCall: return QKeySequence(Qt::CTRL | Qt::Key_P);
        case sRetrieveParkedCall:
            return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P);
        case sShowSessionDebugWindow: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N);
        // No single key has the code 150: the debug handler reaches it by
        // adding the codes of held keys (C and S).
        case sShowStyleView: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | 150);
        case sStyleViewToggleFontSelector: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F);
        case sShowXmppDebugConsole: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_X);
    }
    OVRA_ERROR << "no key sequence for shortcut " << static_cast<int>(id);
    return QKeySequence();
}

}  // namespace Utils
