import QtQuick 2.5
import Kelvane 2.0
import ".."

// A one-to-one call without chat, video or share: the warnings, the other
// party's avatar, presence, location and status text.
Rectangle {
    id: view
    objectName: "audioCallView"
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject contact: session ? session.contact : null
    readonly property QtObject presence: contact && contact.presence !== undefined ? contact.presence : null
    readonly property bool online: presence !== null && presence.online
    property bool notificationShown: false
    color: vorqStyle.whiteBackground

    MouseArea {
        anchors.fill: parent
        onClicked: if (view.notificationShown) rootWindow.closeContactList()
    }
    // Made while the view shows: a chat's window has its own banner.
    Loader {
        id: warnings
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        active: view.visible
        sourceComponent: WarningMessageContainer { objectName: "callWarnings" }
    }
    // The party, centred in the room the warnings leave, never under them.
    Column {
        x: (view.width - width) / 2
        y: warnings.height + Math.max(0, (view.height - warnings.height - height) / 2)
        spacing: 6
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Rectangle {
                objectName: "audioAvatar"
                width: 64
                height: 64
                border.width: 1
                border.color: vorqStyle.mediumDivider
                Image {
                    anchors.fill: parent
                    anchors.margins: 1
                    source: view.presence && view.presence.avatarId ? view.presence.avatarId : "qrc:/presence/avatar.png"
                }
            }
            Image {
                objectName: "audioPresence"
                width: 18
                height: 17
                visible: view.presence !== null
                source: visible ? qmlHelper.getPresenceIcon(view.presence.internalPresence) : ""
            }
        }
        Text {
            objectName: "audioName"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: view.contact ? view.contact.name : ""
            color: vorqStyle.darkText
            font.bold: true
        }
        Text {
            objectName: "audioLocation"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            visible: view.online && text !== ""
            text: {
                if (!view.presence || view.presence.location === "") return ""
                var when = view.presence.date ? qmlHelper.formatTime(view.presence.date) : ""
                return when !== "" ? view.presence.location + " (" + when + ")" : view.presence.location
            }
            color: vorqStyle.darkText
        }
        Text {
            objectName: "audioStatusText"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            visible: text !== ""
            text: view.presence ? view.presence.statusText : ""
            color: vorqStyle.darkText
        }
    }
}
