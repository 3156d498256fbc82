import QtQuick 2.5

// The small round "x" that empties a text field.
Rectangle {
    id: button
    property Item textField
    width: 14
    height: 14
    radius: 7
    color: mouse.containsMouse ? vorqStyle.mediumText : vorqStyle.lightText
    visible: textField ? textField.text.length > 0 : false
    Text {
        anchors.centerIn: parent
        text: "x"
        color: vorqStyle.whiteText
        font.pixelSize: 10
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (button.textField) button.textField.text = ""
    }
}
