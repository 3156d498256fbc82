import QtQuick 2.5
import Kelvane 2.0

// The call ringing in the room: who calls, answer or decline. Left
// unanswered it is declined after a while.
Rectangle {
    id: box
    objectName: "CRIncomingCall"
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property QtObject call: controller ? controller.incomingCall : null
    readonly property bool callWithVideo: controller !== null && controller.callWithVideo === true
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
            CRButton {
                objectName: "answerButton"
                labelName: "incomingButtonText"
                text: qsTr("ANSWER") + rootWindow.languageChangeProperty
                onClicked: box.answer()
            }
            CRButton {
                objectName: "declineButton"
                labelName: "incomingButtonText"
                normalColor: vorqStyle.conferenceRoomExitButtonNormal
                text: qsTr("DECLINE") + rootWindow.languageChangeProperty
                onClicked: box.decline()
            }
        }
    }
}
