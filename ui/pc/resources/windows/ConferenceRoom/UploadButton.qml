import QtQuick 2.5
import Kelvane 2.0

// A text button of the log upload window.
Rectangle {
    id: button
    property alias text: label.text
    signal clicked()
    width: Math.max(label.implicitWidth + 40, 140)
    height: sizeHelper.getSize(SizeHelper.ButtonHeight) * 0.75
    radius: 4
    color: mouse.pressed ? vorqStyle.conferenceRoomButtonPressed : vorqStyle.conferenceRoomUploadLogsButtonNormal
    Text {
        id: label
        objectName: "buttonText"
        anchors.centerIn: parent
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
