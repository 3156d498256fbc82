import QtQuick 2.5
import Kelvane 2.0

// Dials a number: the field writes the dial-pad contact's work number, and
// "CALL" (or Return) starts a video call when the room calls with video and
// may, else a voice call when it may.
Column {
    id: view
    objectName: "CRDialpadView"
    readonly property QtObject contact: rootWindow.contactForDialpad
    readonly property QtObject provider: rootWindow.actionsProvider
    // Whether the room calls with video: completed with the room's helper.
    property bool callWithVideo: false
    property alias dialpad: dialpad
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)

    function call() {
        if (provider === null) return
        var video = provider.getActionById(6)
        var audio = provider.getActionById(4)
        if (callWithVideo && video && video.runnable) video.trigger()
        else if (audio && audio.runnable) audio.trigger()
        if (contact) contact.workPhone = ""
    }

    CRDialpad {
        id: dialpad
        onTextChanged: if (view.contact) view.contact.workPhone = text
        onCallRequested: view.call()
    }
    Rectangle {
        objectName: "callButton"
        width: sizeHelper.getSize(SizeHelper.ButtonWidth)
        height: sizeHelper.getSize(SizeHelper.ButtonHeight)
        radius: 6
        color: callArea.pressed ? vorqStyle.conferenceRoomButtonPressed : vorqStyle.conferenceRoomButtonActive
        readonly property string text: qsTr("CALL") + rootWindow.languageChangeProperty
        Text {
            objectName: "callButtonText"
            anchors.centerIn: parent
            text: parent.text
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            font.bold: true
        }
        MouseArea {
            id: callArea
            anchors.fill: parent
            onClicked: view.call()
        }
    }
}
