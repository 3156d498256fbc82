import QtQuick 2.5
import Kelvane 2.0

// The chat rooms of the rooms filter.
ListView {
    id: rooms
    clip: true
    delegate: Item {
        objectName: "roomRow"
        width: rooms.width
        height: 28
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: model.display !== undefined ? model.display : ""
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
        }
        MouseArea {
            anchors.fill: parent
            onClicked: roomsSelectionChanged(index)
        }
    }
}
