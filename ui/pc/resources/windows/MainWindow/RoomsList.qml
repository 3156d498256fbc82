import QtQuick 2.5
import Kelvane 2.0

// The chat rooms of the rooms filter, laid out as the contact list's rows:
// the rooms' picture, the room's name over its address, and a mark on the
// rooms the user is in. A click selects a room, a double click joins it, the
// right button opens its menu, and contacts dropped on a room are invited.
ListView {
    id: rooms
    objectName: "roomsList"
    clip: true
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    delegate: Rectangle {
        id: row
        objectName: "roomRow"
        width: rooms.width
        height: 35
        readonly property string roomJid: model.roomJid !== undefined ? model.roomJid : ""
        readonly property string roomName: model.display !== undefined ? model.display : ""
        readonly property bool joined: model.joined === true
        readonly property bool selected: rooms.currentIndex === index
        color: selected ? vorqStyle.activeBackground
                        : drop.containsDrag || pointer.containsMouse ? vorqStyle.hoverBackground : "transparent"

        Image {
            id: picture
            objectName: "roomPicture"
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: "qrc:/presence/avatar_publicroom.png"
        }
        Column {
            anchors.left: picture.right
            anchors.leftMargin: 8
            anchors.right: joinedMark.visible ? joinedMark.left : parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "roomName"
                width: parent.width
                elide: Text.ElideRight
                text: row.roomName !== "" ? row.roomName : row.roomJid
                color: row.selected ? vorqStyle.whiteText : vorqStyle.darkText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 13
            }
            Text {
                objectName: "roomAddress"
                width: parent.width
                visible: row.roomName !== "" && row.roomJid !== ""
                elide: Text.ElideRight
                text: row.roomJid
                color: row.selected ? vorqStyle.listSecondLineActiveText : vorqStyle.listSecondLineText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
        }
        Image {
            id: joinedMark
            objectName: "roomJoined"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: row.joined
            source: row.selected ? "qrc:/windows/MainWindow/room_joined_active.png"
                                 : "qrc:/windows/MainWindow/room_joined_normal.png"
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            visible: index < rooms.count - 1
            color: vorqStyle.contactListDivider
        }
        MouseArea {
            id: pointer
            anchors.fill: parent
            hoverEnabled: true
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
