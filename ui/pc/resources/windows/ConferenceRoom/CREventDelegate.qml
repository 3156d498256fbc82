import QtQuick 2.5
import Kelvane 2.0

// One meeting: its heading, time, summary, place and organizer, and the
// button that joins it once it is ready and the room is online.
Rectangle {
    id: event
    objectName: "calendarEvent"
    signal joinClicked()
    readonly property bool hasLocation: model.organizerRoom !== "" || model.organizerConferenceNumber !== ""
    readonly property bool joinable: model.readyToJoin && !rootWindow.sessionOffline
    height: content.height + 2 * sizeHelper.getSize(SizeHelper.SmallMargin)
    radius: 6
    color: vorqStyle.conferenceRoomTransparentBg
    border.width: 1
    border.color: vorqStyle.conferenceRoomButtonStroke

    function heading() {
        if (model.running) return qsTr("CURRENT MEETING")
        return index === 0 ? qsTr("UPCOMING MEETING") : qsTr("NEXT MEETING")
    }

    Column {
        id: content
        x: sizeHelper.getSize(SizeHelper.SmallMargin)
        y: sizeHelper.getSize(SizeHelper.SmallMargin)
        width: parent.width - 2 * x - (joinButton.visible ? joinButton.width + x : 0)
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin) / 2
        Text {
            objectName: "eventHeading"
            text: event.heading() + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomHighlightText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            font.bold: true
        }
        Text {
            objectName: "eventTime"
            text: qmlHelper.formatCalendarEventDateTime(model.startDateTime, model.endDateTime)
                  + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
        Text {
            objectName: "eventSummary"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: model.summary
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        Text {
            objectName: "eventLocation"
            visible: !event.hasLocation
            text: qsTr("Location: Contact organizer") + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
        Text {
            objectName: "eventOrganizer"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: model.organizerName !== "" ? model.organizerName : model.organizerEmail
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
    }
    Rectangle {
        id: joinButton
        objectName: "joinButton"
        visible: event.joinable
        anchors.right: parent.right
        anchors.rightMargin: sizeHelper.getSize(SizeHelper.SmallMargin)
        anchors.verticalCenter: parent.verticalCenter
        width: sizeHelper.getSize(SizeHelper.ButtonWidth)
        height: sizeHelper.getSize(SizeHelper.ButtonHeight)
        radius: 6
        color: joinArea.pressed ? vorqStyle.conferenceRoomButtonPressed : vorqStyle.conferenceRoomButtonActive
        readonly property string text: (model.callOnly ? qsTr("CALL") : qsTr("JOIN"))
                                       + rootWindow.languageChangeProperty
        Text {
            objectName: "joinButtonText"
            anchors.centerIn: parent
            text: parent.text
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            font.bold: true
        }
        MouseArea {
            id: joinArea
            anchors.fill: parent
            onClicked: event.joinClicked()
        }
    }
}
