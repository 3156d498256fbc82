import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU

// The footer's share button: opens the target selector, or ends the own
// share.
K.Button {
    id: button
    readonly property var session: rootWindow.session
    readonly property var meshtide: session ? session.meshtide : null
    readonly property var pyraHandler: session ? session.pyraHandler : null
    readonly property int shareState: meshtide ? meshtide.state : MeshtideBase.None
    readonly property bool broadcast: session !== null && session.chat !== null && session.chat.broadcast === true
    readonly property bool owner: session !== null && session.isSessionOwner
    readonly property bool participantShareAvailable: pyraHandler !== null && pyraHandler.isParticipantShareAvailable
    readonly property bool sharingAvailable: pyraHandler !== null && !broadcast && (owner || participantShareAvailable)
    readonly property bool sharingEnabled: sharingAvailable && (owner || pyraHandler.isParticipantShareEnabled)
    readonly property bool groupSession: session !== null && session.isGroup
    KU.ProvidedAction { id: providedChat; provider: actionsProvider; actionId: 3 }
    readonly property QtObject chatAction: providedChat.action
    readonly property bool otherShareOngoing: meshtide !== null && meshtide.otherShareOngoing === true
    readonly property bool viewing: shareState === MeshtideBase.ViewingShare
    property string toolTipText: {
        if (meshtide !== null && meshtide.preparingShare && shareState === MeshtideBase.None) return ""
        if (otherShareOngoing) return qsTr("Unable to Start Multiple Shares")
        if (!enabled) return qsTr("Sharing Disabled")
        return active ? qsTr("End Sharing") : qsTr("Start Sharing")
    }

    visible: pyraHandler !== null
    width: 32
    height: 32
    imageBase: "qrc:/windows/MainWindow/meshtide"
    activeColor: vorqStyle.mediumDivider
    active: shareState === MeshtideBase.Sharing || shareState === MeshtideBase.SharePaused
    enabled: visible && chatAction !== null && chatAction.runnable && rootWindow.xmppConnected
             && (groupSession ? sharingEnabled : sharingAvailable)
             && (!viewing || (participantShareAvailable && groupSession))
             && !otherShareOngoing
    onClicked: {
        if (!active || (viewing && participantShareAvailable)) {
            rootWindow.openPyraTargetSelector()
        } else {
            rootWindow.closePyraTargetSelector()
            if (meshtide) meshtide.stop()
        }
    }
}
