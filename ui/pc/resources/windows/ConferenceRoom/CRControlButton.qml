import QtQuick 2.5
import Kelvane 2.0

// One session control: a symbol whose words show once the pointer has rested
// on it a while.
Rectangle {
    id: control
    property string text
    property string symbol
    property bool checked: false
    property color normalColor: vorqStyle.conferenceRoomButtonNormal
    property int labelDelay: 2000
    readonly property bool labelShown: labelTimer.elapsed
    signal clicked()
    width: sizeHelper.getSize(SizeHelper.ButtonHeight)
    height: width
    radius: width / 2
    color: area.pressed ? vorqStyle.conferenceRoomButtonPressed
         : checked ? vorqStyle.conferenceRoomButtonActive : normalColor
    border.width: 1
    border.color: vorqStyle.conferenceRoomButtonStroke

    Text {
        anchors.centerIn: parent
        text: control.symbol
        color: vorqStyle.conferenceRoomWhiteText
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
    Rectangle {
        anchors.bottom: parent.top
        anchors.bottomMargin: sizeHelper.getSize(SizeHelper.SmallMargin)
        anchors.horizontalCenter: parent.horizontalCenter
        visible: control.labelShown
        width: label.implicitWidth + 2 * sizeHelper.getSize(SizeHelper.SmallMargin)
        height: label.implicitHeight + sizeHelper.getSize(SizeHelper.SmallMargin)
        radius: 4
        color: vorqStyle.conferenceRoomBlackBackground
        Text {
            id: label
            objectName: "controlLabel"
            anchors.centerIn: parent
            text: control.text
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
    }
    Timer {
        id: labelTimer
        objectName: "labelTimer"
        property bool elapsed: false
        interval: control.labelDelay
        running: area.containsMouse && !elapsed
        onTriggered: elapsed = true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onContainsMouseChanged: if (!containsMouse) labelTimer.elapsed = false
        onClicked: control.clicked()
    }
}
