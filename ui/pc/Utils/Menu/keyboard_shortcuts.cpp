#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

#include <QMetaEnum>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/keyboard_shortcuts")

namespace Utils {
namespace {

constexpr int kCtrl = Qt::CTRL;
constexpr int kShift = Qt::SHIFT;
constexpr int kAlt = Qt::ALT;
constexpr int kCtrlAltShift = Qt::CTRL | Qt::ALT | Qt::SHIFT;

// One row per identifier, in identifier order: a platform's standard key,
// or one key combination. A standard key with a combination falls back to
// it on a platform without a binding of its own (the offscreen one).
struct Row {
    QKeySequence::StandardKey standard;
    int combination;
};

constexpr Row standard(QKeySequence::StandardKey key) { return {key, 0}; }
constexpr Row standardOr(QKeySequence::StandardKey key, int fallback) { return {key, fallback}; }
constexpr Row keys(int combination) { return {QKeySequence::UnknownKey, combination}; }

const Row kTable[] = {
    keys(0),                                      // sNone
    standard(QKeySequence::Undo),                 // sUndo
    standard(QKeySequence::Redo),                 // sRedo
    standard(QKeySequence::Copy),                 // sCopy
    standard(QKeySequence::Cut),                  // sCut
    standard(QKeySequence::Paste),                // sPaste
    standard(QKeySequence::SelectAll),            // sSelectAll
    standard(QKeySequence::Find),                 // sFind
    standard(QKeySequence::FindNext),             // sFindAgain
    keys(kCtrl | Qt::Key_M),                      // sMinimize
    keys(kCtrl | Qt::Key_W),                      // sCloseWindow
    keys(kCtrl | kAlt | Qt::Key_Right),           // sNextWindow
    keys(kCtrl | kAlt | Qt::Key_Left),            // sPreviousWindow
    keys(kCtrl | Qt::Key_Plus),                   // sZoomIn
    keys(kCtrl | Qt::Key_Minus),                  // sZoomOut
    keys(kCtrl | Qt::Key_T),                      // sAlwaysOnTop
    keys(kCtrl | Qt::Key_O),                      // sSignOut
    standard(QKeySequence::Preferences),          // sPreferences
    standardOr(QKeySequence::HelpContents, Qt::Key_F1),  // sHelp
    standardOr(QKeySequence::Quit, kCtrl | Qt::Key_Q),   // sQuit
    keys(kCtrl | Qt::Key_N),                      // sNewContact
    keys(kCtrl | kShift | Qt::Key_F),             // sSetAsFavorite
    keys(kCtrl | Qt::Key_Backspace),              // sDeleteContact
    keys(kCtrl | kShift | Qt::Key_N),             // sNewGroup
    keys(kCtrl | kShift | Qt::Key_Up),            // sMoveFirst
    keys(kCtrl | kShift | Qt::Key_Down),          // sMoveLast
    keys(kCtrl | Qt::Key_P),                      // sPullCall
    keys(kCtrl | kShift | Qt::Key_P),             // sParkCall
    keys(kCtrlAltShift | Qt::Key_P),              // sRetrieveParkedCall
    standard(QKeySequence::Save),                 // sSaveProfile
    keys(kCtrl | Qt::Key_D),                      // sDoNotDisturb
    keys(kCtrl | Qt::Key_1),                      // sChat
    keys(kCtrl | Qt::Key_2),                      // sCall
    keys(kCtrl | Qt::Key_3),                      // sTeqaCall
    keys(kCtrl | Qt::Key_4),                      // sVideoCall
    keys(kCtrl | Qt::Key_5),                      // sJoinRoom
    keys(kCtrl | Qt::Key_6),                      // sEmail
    keys(kCtrl | Qt::Key_I),                      // sViewProfile
    keys(kCtrl | kAlt | Qt::Key_2),               // sCallVoiceMail
    keys(kCtrl | kAlt | Qt::Key_3),               // sTeqaCallVoiceMail
    keys(kCtrl | kAlt | Qt::Key_4),               // sVideoCallVoiceMail
    keys(Qt::META | Qt::Key_Space),               // sMute
    keys(kCtrl | Qt::Key_Up),                     // sVolumeUp
    keys(kCtrl | Qt::Key_Down),                   // sVolumeDown
    keys(kCtrl | kShift | Qt::Key_H),             // sHoldCall
    keys(kCtrl | kShift | Qt::Key_I),             // sInCallDialpad
    keys(kCtrl | kShift | Qt::Key_T),             // sTransferToExecutive
    keys(kCtrl | Qt::Key_U),                      // sOpenShareSelector
    keys(kCtrl | kShift | Qt::Key_U),             // sStopShare
    keys(kCtrl | kShift | Qt::Key_S),             // sSendFile
    keys(kCtrl | kShift | Qt::Key_A),             // sPresenceAvailable
    keys(kCtrl | kShift | Qt::Key_Y),             // sPresenceAway
    keys(kCtrl | kShift | Qt::Key_B),             // sPresenceBusy
    keys(kCtrl | kShift | Qt::Key_O),             // sPresenceOffline
    keys(kCtrl | kShift | Qt::Key_C),             // sContacts
    keys(kCtrl | kShift | Qt::Key_D),             // sDialpad
    keys(kCtrl | kShift | Qt::Key_E),             // sEnterpriseDirectory
    keys(kCtrl | kShift | Qt::Key_R),             // sMyRoom
    keys(kCtrl | kShift | Qt::Key_W),             // sWebLinks
    keys(kCtrl | kShift | Qt::Key_F1),            // sHistoryChats
    keys(kCtrl | kShift | Qt::Key_F2),            // sHistoryCalls
    keys(kCtrl | kShift | Qt::Key_F3),            // sHistoryVoicemails
    keys(kCtrl | kShift | Qt::Key_M),             // sShowMainWindow
    keys(kCtrlAltShift | Qt::Key_N),              // sShowSessionDebugWindow
    // No Qt key has the value 150: the debug key-chord handler reaches it by
    // adding the codes of held keys (C and S).
    keys(kCtrlAltShift | 150),                    // sShowStyleView
    keys(kCtrlAltShift | Qt::Key_F),              // sStyleViewToggleFontSelector
    keys(kCtrlAltShift | Qt::Key_X),              // sShowXmppDebugConsole
    keys(kCtrlAltShift | Qt::Key_I),              // sShowCallDebugInfoWindow
    keys(kCtrlAltShift | Qt::Key_R),              // sCallDebugRenderSwitch
    keys(kCtrlAltShift | Qt::Key_U),              // sUploadLogs
    keys(kCtrlAltShift | Qt::Key_L),              // sCrashClient
};

constexpr unsigned kRows = sizeof(kTable) / sizeof(kTable[0]);
static_assert(kRows == KeyboardShortcuts::sCrashClient + 1, "one row per identifier");

}  // namespace

QKeySequence KeyboardShortcuts::getShortcut(Shortcut id) {
    QKeySequence result;
    if (static_cast<unsigned>(id) >= kRows) {
        OVRA_ERROR << "Trying to get shortcut for nonexistent key (" << static_cast<int>(id)
                   << "), giving empty";
    } else if (id != sNone) {
        const Row& row = kTable[id];
        if (row.standard != QKeySequence::UnknownKey) result = QKeySequence(row.standard);
        if (result.isEmpty() && row.combination) result = QKeySequence(row.combination, 0, 0, 0);
    }
    OVRA_DEBUG << "Shortcut for " << enumToString(id) << " is "
               << result.toString(QKeySequence::PortableText);
    return result;
}

QString enumToString(KeyboardShortcuts::Shortcut value) {
    static const QString pattern = QStringLiteral("%1::%2(%3)");
    const QMetaEnum shortcuts = QMetaEnum::fromType<KeyboardShortcuts::Shortcut>();
    const char* key = shortcuts.valueToKey(value);
    return pattern.arg(QString::fromLatin1(shortcuts.scope()), QString::fromLatin1(shortcuts.name()),
                       key ? QString::fromLatin1(key) : QString::number(static_cast<int>(value)));
}

}  // namespace Utils
