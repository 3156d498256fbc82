import QtQuick 2.5
import Kelvane 2.0

// The idle room's screen: the time and the meetings drifting over black, so
// that nothing stays burnt in.
Rectangle {
    id: saver
    objectName: "CRScreensaver"
    color: vorqStyle.conferenceRoomBlackBackground
    // Pixels per second: a tenth of the screen's width.
    readonly property real speed: width / 10

    function driftToNextPoint() {
        var freeX = Math.max(0, width - content.width)
        var freeY = Math.max(0, height - content.height)
        var toX = freeX * (0.1 + 0.9 * Math.random())
        var toY = freeY * (0.1 + 0.9 * Math.random())
        var distance = Math.sqrt(Math.pow(toX - content.x, 2) + Math.pow(toY - content.y, 2))
        driftX.to = toX
        driftY.to = toY
        drift.duration = speed > 0 ? Math.max(1, distance / speed * 1000) : 1000
        drift.start()
    }

    Column {
        id: content
        objectName: "screensaverContent"
        spacing: sizeHelper.getSize(SizeHelper.Margin)
        CRDateAndTime {
            objectName: "screensaverDateAndTime"
        }
        Loader {
            objectName: "screensaverCalendar"
            active: rootWindow.calendarIntegrationEnabled
            width: sizeHelper.getSize(SizeHelper.ContentWidth)
            height: active ? saver.height / 2 : 0
            source: "CRCalendarEvents.qml"
        }
    }
    ParallelAnimation {
        id: drift
        property int duration: 1000
        NumberAnimation { id: driftX; target: content; property: "x"; duration: drift.duration }
        NumberAnimation { id: driftY; target: content; property: "y"; duration: drift.duration }
        onStopped: if (saver.visible) saver.driftToNextPoint()
    }
    Component.onCompleted: driftToNextPoint()
}
