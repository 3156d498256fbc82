import QtQuick 2.5

// The clickable header of a left-pane panel.
Rectangle {
    id: header
    property alias text: label.text
    property bool open: true
    signal clicked()
    height: 22
    color: vorqStyle.mediumDivider
    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: ""
        color: vorqStyle.darkText
        font.bold: true
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: header.open ? "\u25be" : "\u25b8"
        color: vorqStyle.darkText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: header.clicked()
    }
}
