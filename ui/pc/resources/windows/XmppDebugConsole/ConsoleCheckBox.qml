import QtQuick 2.5

// A check box of the console.
Row {
    id: box
    property string text
    property bool checked: true
    spacing: 4
    Rectangle {
        objectName: "checkBoxMark"
        width: 14
        height: 14
        border.color: "#666666"
        Text {
            anchors.centerIn: parent
            visible: box.checked
            text: "\u2713"
            font.pixelSize: 12
        }
        MouseArea {
            anchors.fill: parent
            onClicked: box.checked = !box.checked
        }
    }
    Text {
        objectName: "checkBoxText"
        text: box.text
    }
}
