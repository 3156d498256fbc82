import QtQuick 2.5
import Kelvane 2.0

// The room's coming meetings, one box each; a notice when there are none or
// the calendar cannot be read.
Item {
    id: calendar
    objectName: "CRCalendarEvents"
    readonly property var events: rootWindow.calendarEventModel
    readonly property bool eventsReady: events !== null && events.ready === true

    Text {
        objectName: "calendarNotice"
        visible: text !== ""
        width: sizeHelper.getSize(SizeHelper.ContentWidth)
        wrapMode: Text.WordWrap
        text: (rootWindow.calendarAuthenticationFailed
               ? qsTr("Calendar cannot be accessed. Please contact your administrator.")
               : calendar.eventsReady && eventList.count === 0 ? qsTr("NO UPCOMING MEETINGS") : "")
              + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
    ListView {
        id: eventList
        objectName: "calendarEventList"
        anchors.fill: parent
        visible: !rootWindow.calendarAuthenticationFailed
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        interactive: contentHeight > height
        clip: true
        model: calendar.events
        delegate: CREventDelegate {
            width: Math.min(eventList.width, sizeHelper.getSize(SizeHelper.ContentWidth))
            onJoinClicked: calendar.events.joinEvent(index)
        }
    }
}
