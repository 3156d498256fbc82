import QtQuick 2.5
import Kelvane 2.0

// Enables the my-room menu-bar actions while the window reports its XMPP
// connection and my room as ready.
QtObject {
    property bool xmppConnected: false
    property bool myRoomReady: false
    readonly property bool enabled: xmppConnected && myRoomReady
    readonly property var actions: [MenuBarActionId.EOpenMyRoom, MenuBarActionId.ECopyMyRoomInvitation,
                                    MenuBarActionId.EEmailMyRoomInvitation]
}
