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
    readonly property bool callWithVideo: rootWindow.commsSessionController !== null
                                          && rootWindow.commsSessionController.callWithVideo === true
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
    CRButton {
        objectName: "callButton"
        labelName: "callButtonText"
        text: qsTr("CALL") + rootWindow.languageChangeProperty
        onClicked: view.call()
    }
}
