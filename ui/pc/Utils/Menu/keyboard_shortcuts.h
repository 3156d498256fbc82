#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

namespace Utils {

// The one place where a shortcut identifier becomes a key sequence. Which
// identifier a caller binds is the caller's rule.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    enum Shortcut {
        sNone = 0,
        sUndo,
        sRedo,
        sCopy,
        sCut,
        sPaste,
        sSelectAll,
        sFind,
        sFindAgain,
        sMinimize,
        sCloseWindow,
        sNextWindow,
        sPreviousWindow,
        sZoomIn,
        sZoomOut,
        sAlwaysOnTop,
        sSignOut,
        sPreferences,
        sHelp,
        sQuit,
        sNewContact,
        sSetAsFavorite,
        sDeleteContact,
        sNewGroup,
        sMoveFirst,
        sMoveLast,
        sPullCall,
        sParkCall,
        sRetrieveParkedCall,
        sSaveProfile,
        sDoNotDisturb,
        sChat,
        sCall,
        sTeqaCall,
        sVideoCall,
        sJoinRoom,
        sEmail,
        sViewProfile,
        sCallVoiceMail,
        sTeqaCallVoiceMail,
        sVideoCallVoiceMail,
        sMute,
        sVolumeUp,
        sVolumeDown,
        sHoldCall,
        sInCallDialpad,
        sTransferToExecutive,
        sOpenShareSelector,
        sStopShare,
        sSendFile,
        sPresenceAvailable,
        sPresenceAway,
        sPresenceBusy,
        sPresenceOffline,
        sContacts,
        sDialpad,
        sEnterpriseDirectory,
        sMyRoom,
        sWebLinks,
        sHistoryChats,
        sHistoryCalls,
        sHistoryVoicemails,
        sShowMainWindow,
        sShowSessionDebugWindow,
        sShowStyleView,
        sStyleViewToggleFontSelector,
        sShowXmppDebugConsole,
        sShowCallDebugInfoWindow,
        sCallDebugRenderSwitch,
        sUploadLogs,
        sCrashClient,
    };
    Q_ENUM(Shortcut)

    // A new sequence on every call; an identifier outside the table is
    // logged and gives an empty one.
    static QKeySequence getShortcut(Shortcut id);
};

// "Utils::KeyboardShortcuts::Shortcut(sCopy)"; the number for a value
// without a key.
QString enumToString(KeyboardShortcuts::Shortcut value);

}  // namespace Utils
