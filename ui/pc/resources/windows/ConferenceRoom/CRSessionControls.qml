import QtQuick 2.5
import Kelvane 2.0

// The meeting's controls. Over video or a share they hide a while after the
// last input and come back with the next one.
Row {
    id: controls
    objectName: "CRSessionControls"
    property QtObject controller: null
    property QtObject call: null
    property bool conference: false
    property bool videoShown: false
    property bool shareShown: false
    property bool fullScreen: false
    property bool selfViewHidden: false
    property int hideDelay: 3000
    property int labelDelay: 2000
    readonly property bool autoHide: videoShown || shareShown
    readonly property bool muted: call !== null && call.microphoneMuted === true
    property bool shown: true
    signal fullScreenToggled()
    signal selfViewToggled()
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
    opacity: shown ? 1.0 : 0.0
    visible: opacity > 0

    // Any input: the controls show, and hide again later where they may.
    function wake() {
        shown = true
        if (autoHide) hideTimer.restart()
    }
    onAutoHideChanged: {
        if (autoHide) hideTimer.restart()
        else {
            hideTimer.stop()
            shown = true
        }
    }

    Timer {
        id: hideTimer
        objectName: "controlsHideTimer"
        interval: controls.hideDelay
        onTriggered: controls.shown = false
    }

    CRControlButton {
        objectName: "fullScreenControl"
        visible: controls.autoHide
        checked: controls.fullScreen
        labelDelay: controls.labelDelay
        symbol: "\u2922"
        text: qsTr("Full Screen") + rootWindow.languageChangeProperty
        onClicked: controls.fullScreenToggled()
    }
    CRControlButton {
        objectName: "muteControl"
        visible: controls.call !== null
        checked: controls.muted
        labelDelay: controls.labelDelay
        symbol: "\u2298"
        text: (controls.muted ? qsTr("Unmute Voice") : qsTr("Mute Voice")) + rootWindow.languageChangeProperty
        onClicked: controls.muted ? controls.call.unmuteMicrophone() : controls.call.muteMicrophone()
    }
    CRControlButton {
        objectName: "selfViewControl"
        visible: controls.videoShown
        checked: controls.selfViewHidden
        labelDelay: controls.labelDelay
        symbol: "\u25A3"
        text: qsTr("Hide My Video") + rootWindow.languageChangeProperty
        onClicked: controls.selfViewToggled()
    }
    CRControlButton {
        objectName: "addVideoCallControl"
        visible: controls.call === null
        labelDelay: controls.labelDelay
        symbol: "\u25B6"
        text: qsTr("Add Video Call") + rootWindow.languageChangeProperty
        onClicked: controls.controller.addVideoCall()
    }
    CRControlButton {
        objectName: "videoControl"
        visible: controls.call !== null
        checked: controls.videoShown
        labelDelay: controls.labelDelay
        symbol: "\u25A0"
        text: (controls.videoShown ? qsTr("End Video") : qsTr("Add Video")) + rootWindow.languageChangeProperty
        onClicked: controls.videoShown ? controls.controller.endVideo() : controls.controller.addVideo()
    }
    CRControlButton {
        objectName: "callControl"
        labelDelay: controls.labelDelay
        symbol: "\u260E"
        text: (controls.call !== null ? qsTr("End Call") : qsTr("Add Call")) + rootWindow.languageChangeProperty
        onClicked: controls.call !== null ? controls.controller.endCall() : controls.controller.addCall()
    }
    CRControlButton {
        objectName: "leaveRoomControl"
        visible: controls.conference
        normalColor: vorqStyle.conferenceRoomExitButtonNormal
        labelDelay: controls.labelDelay
        symbol: "\u23CF"
        text: qsTr("Leave Room") + rootWindow.languageChangeProperty
        onClicked: controls.controller.closeCurrentSession()
    }
}
