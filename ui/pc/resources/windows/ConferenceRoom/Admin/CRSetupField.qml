import QtQuick 2.5
import Kelvane 2.0

// A text field with its placeholder.
Rectangle {
    id: box
    property alias text: input.text
    property alias echoMode: input.echoMode
    property string placeholder
    property alias input: input
    width: sizeHelper.getSize(SizeHelper.ContentWidth) / 2
    height: sizeHelper.getSize(SizeHelper.ButtonHeight)
    radius: 6
    color: vorqStyle.conferenceRoomWhiteBackground
    TextInput {
        id: input
        objectName: box.objectName + "Input"
        anchors.fill: parent
        anchors.margins: sizeHelper.getSize(SizeHelper.SmallMargin)
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        color: vorqStyle.conferenceRoomBlackText
        selectionColor: vorqStyle.conferenceRoomTextSelection
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        Text {
            objectName: "fieldPlaceholder"
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text === ""
            text: box.placeholder
            color: "#888888"
            font: input.font
        }
    }
}
