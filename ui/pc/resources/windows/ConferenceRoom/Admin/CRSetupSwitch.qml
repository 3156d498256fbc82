import QtQuick 2.5
import Kelvane 2.0

// A labelled on/off switch.
Row {
    id: row
    property string text
    property bool checked: false
    signal toggled(bool checked)
    spacing: sizeHelper.getSize(SizeHelper.Margin)
    Text {
        objectName: "switchLabel"
        width: sizeHelper.getSize(SizeHelper.ContentWidth) / 3
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
    Rectangle {
        objectName: "switchTrack"
        width: sizeHelper.getSize(SizeHelper.ButtonHeight) * 1.5
        height: sizeHelper.getSize(SizeHelper.ButtonHeight) / 2
        radius: height / 2
        color: row.checked ? vorqStyle.conferenceRoomSliderColor : vorqStyle.conferenceRoomButtonNormal
        border.width: 1
        border.color: vorqStyle.conferenceRoomButtonStroke
        Rectangle {
            width: parent.height
            height: parent.height
            radius: height / 2
            x: row.checked ? parent.width - width : 0
            color: vorqStyle.conferenceRoomWhiteBackground
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.toggled(!row.checked)
        }
    }
}
