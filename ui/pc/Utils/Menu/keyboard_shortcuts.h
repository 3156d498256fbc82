#pragma once

#include <QKeySequence>
#include <QObject>

namespace Utils {

// The one place where a shortcut identifier becomes a key sequence. Least
// form: only the identifiers bound so far; completed with the menu bar.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    enum Shortcut {
        sNone = 0,
        sCloseWindow = 10,
        sSignOut = 16,
        sHelp = 18,
        sQuit = 19,
        sPullCall = 26,
        sRetrieveParkedCall = 28,
        sShowSessionDebugWindow = 63,
        sShowStyleView = 64,
        sStyleViewToggleFontSelector = 65,
        sShowXmppDebugConsole = 66,
    };
    Q_ENUM(Shortcut)

    // An identifier without a binding is logged and gives no sequence.
    static QKeySequence getShortcut(Shortcut id);
};

}  // namespace Utils
