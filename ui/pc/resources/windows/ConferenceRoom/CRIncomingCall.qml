import QtQuick 2.5
import Kelvane 2.0

// The call ringing in the room: who calls, answer or decline. Left
// unanswered it is declined after a while.
Rectangle {
    id: box
    objectName: "CRIncomingCall"
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property QtObject call: controller ? controller.incomingCall : null
    // Whether the room answers with video: completed with the room's helper.
    property bool callWithVideo: false
    property int unansweredTimeout: 60000
    width: sizeHelper.getSize(SizeHelper.ContentWidth)
    height: content.height + 2 * sizeHelper.getSize(SizeHelper.Margin)
    radius: 6
    color: vorqStyle.conferenceRoomBlackBackground
    border.width: 1
    border.color: vorqStyle.conferenceRoomButtonStroke

    function answer() {
        if (!controller) return
        if (callWithVideo) controller.accept()
        else controller.acceptAudioOnly()
    }
    function decline() { if (controller) controller.decline() }

    Timer {
        objectName: "unansweredTimer"
        interval: box.unansweredTimeout
        running: box.call !== null
        onTriggered: box.decline()
    }
    Column {
        id: content
        anchors.centerIn: parent
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Text {
            objectName: "incomingHeading"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("INCOMING CALL") + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomHighlightText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            font.bold: true
        }
        Text {
            objectName: "callerName"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: box.call ? box.call.callerName : ""
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
        }
        Text {
            objectName: "callerNumber"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: box.call ? box.call.callerNumber : ""
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: sizeHelper.getSize(SizeHelper.Margin)
            Repeater {
                model: [
                    { name: "answerButton", label: QT_TR_NOOP("ANSWER"), accept: true },
                    { name: "declineButton", label: QT_TR_NOOP("DECLINE"), accept: false }
                ]
                delegate: Rectangle {
                    objectName: modelData.name
                    readonly property string text: qsTr(modelData.label) + rootWindow.languageChangeProperty
                    width: sizeHelper.getSize(SizeHelper.ButtonWidth)
                    height: sizeHelper.getSize(SizeHelper.ButtonHeight)
                    radius: 6
                    color: modelData.accept ? vorqStyle.conferenceRoomButtonActive
                                            : vorqStyle.conferenceRoomExitButtonNormal
                    Text {
                        objectName: "incomingButtonText"
                        anchors.centerIn: parent
                        text: parent.text
                        color: vorqStyle.conferenceRoomWhiteText
                        font.family: vorqStyle.fontFamily
                        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
                        font.bold: true
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: modelData.accept ? box.answer() : box.decline()
                    }
                }
            }
        }
    }
}
