import QtQuick 2.5
import Kelvane 2.0

// The appliance's text button: a rounded box that darkens while pressed.
Rectangle {
    id: button
    property string text
    // The name tests and screenshots find the label by.
    property string labelName: "buttonText"
    property color normalColor: vorqStyle.conferenceRoomButtonActive
    readonly property alias pressed: area.pressed
    signal clicked()
    width: Math.max(sizeHelper.getSize(SizeHelper.ButtonWidth),
                    label.implicitWidth + 2 * sizeHelper.getSize(SizeHelper.SmallMargin))
    height: sizeHelper.getSize(SizeHelper.ButtonHeight)
    radius: 6
    opacity: enabled ? 1.0 : 0.4
    color: area.pressed ? vorqStyle.conferenceRoomButtonPressed : normalColor

    Text {
        id: label
        objectName: button.labelName
        anchors.centerIn: parent
        text: button.text
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        font.bold: true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
