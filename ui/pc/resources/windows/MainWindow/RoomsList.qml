import QtQuick 2.5
import Kelvane 2.0

// The chat rooms of the rooms filter: a click selects a room, a double
// click joins it, the right button opens its menu, and contacts dropped on
// a room are invited to it.
ListView {
    id: rooms
    objectName: "roomsList"
    clip: true
    currentIndex: -1
    delegate: Item {
        id: row
        objectName: "roomRow"
        width: rooms.width
        height: 28
        readonly property string roomJid: model.roomJid !== undefined ? model.roomJid : ""
        readonly property string roomName: model.display !== undefined ? model.display : ""
        Rectangle {
            anchors.fill: parent
            color: drop.containsDrag ? vorqStyle.hoverBackground : vorqStyle.activeBackground
            visible: rooms.currentIndex === index || drop.containsDrag
        }
        Text {
            objectName: "roomName"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: joinedMark.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: row.roomName
            color: rooms.currentIndex === index ? vorqStyle.whiteText : vorqStyle.darkText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
        }
        Text {
            id: joinedMark
            objectName: "roomJoined"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: model.joined === true
            text: "\u25CF"
            color: vorqStyle.darkText
            font.pixelSize: 10
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: {
                rooms.currentIndex = index
                roomsSelectionChanged(index)
                if (mouse.button === Qt.RightButton) menuHandler.showChatRoomMenu(row.roomJid, row.roomName)
            }
            onDoubleClicked: {
                if (mouse.button === Qt.LeftButton) rooms.model.joinRoom(row.roomJid)
            }
        }
        DropArea {
            id: drop
            objectName: "roomDrop"
            anchors.fill: parent
            keys: ["application/vorq.contact"]
            onDropped: {
                rooms.model.inviteContacts(row.roomJid, drop.getDataAsString("application/vorq.contact"))
                drop.accept()
            }
        }
    }
}
