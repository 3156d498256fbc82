import QtQuick 2.5

Rectangle {
    id: button
    property string text
    signal clicked()
    height: 26
    color: area.pressed ? "#bbbbbb" : "#dddddd"
    border.color: "#888888"
    Text {
        objectName: "consoleButtonText"
        anchors.centerIn: parent
        text: button.text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
