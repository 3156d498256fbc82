import QtQuick 2.5
import Kelvane 2.0

// The current date and time, drawn 100 ms after showing, then at each full
// minute.
Column {
    id: clock
    property date now: new Date()
    spacing: 4
    function refresh() {
        now = new Date()
        minuteTimer.interval = (60 - now.getSeconds()) * 1000 - now.getMilliseconds()
        minuteTimer.restart()
    }
    onVisibleChanged: if (visible) firstDraw.restart()
    Component.onCompleted: firstDraw.restart()
    Timer { id: firstDraw; interval: 100; onTriggered: clock.refresh() }
    Timer { id: minuteTimer; onTriggered: clock.refresh() }

    Text {
        objectName: "timeText"
        anchors.right: parent.right
        text: Qt.formatTime(clock.now, Qt.DefaultLocaleShortDate)
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.HugeFont)
    }
    Text {
        objectName: "dateText"
        anchors.right: parent.right
        text: Qt.formatDate(clock.now, Qt.DefaultLocaleLongDate)
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
}
