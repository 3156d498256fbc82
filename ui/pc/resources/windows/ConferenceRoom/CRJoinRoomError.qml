import QtQuick 2.5
import Kelvane 2.0

// Why the room last chosen could not be joined; an unavailable room offers a
// voice call to its owner instead.
Rectangle {
    id: box
    objectName: "CRJoinRoomError"
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property int roomUnavailable: 1
    property QtObject contact: null
    property string name: ""
    property int error: 0
    visible: error !== 0
    width: sizeHelper.getSize(SizeHelper.ContentWidth)
    height: content.height + 2 * sizeHelper.getSize(SizeHelper.Margin)
    radius: 6
    color: vorqStyle.conferenceRoomBlackBackground
    border.width: 1
    border.color: vorqStyle.conferenceRoomButtonStroke

    function close() {
        error = 0
        contact = null
    }
    function callInstead() {
        if (controller && contact) controller.makeVoiceCall(contact)
        close()
    }

    Connections {
        target: box.controller
        ignoreUnknownSignals: true
        function onJoinRoomFailed(contact, name, error) {
            box.contact = contact
            box.name = name
            box.error = error
        }
    }
    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 2 * sizeHelper.getSize(SizeHelper.Margin)
        spacing: sizeHelper.getSize(SizeHelper.Margin)
        Text {
            objectName: "joinRoomErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: (box.error === box.roomUnavailable
                   ? qsTr("%1 - Room unavailable. Make a voice call?").arg(box.name)
                   : qsTr("%1 - Contact information unavailable.").arg(box.name))
                  + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: sizeHelper.getSize(SizeHelper.Margin)
            CRButton {
                objectName: "joinErrorCallButton"
                labelName: "joinErrorButtonText"
                visible: box.error === box.roomUnavailable
                text: qsTr("CALL") + rootWindow.languageChangeProperty
                onClicked: box.callInstead()
            }
            CRButton {
                objectName: "joinErrorCancelButton"
                labelName: "joinErrorButtonText"
                normalColor: vorqStyle.conferenceRoomExitButtonNormal
                text: qsTr("CANCEL") + rootWindow.languageChangeProperty
                onClicked: box.close()
            }
        }
    }
}
