import QtQuick 2.5
import Kelvane 2.0
import "CRTones.js" as Tones

// The meeting under way: its left pane, the shared screen or the remote
// video, the controls, and the notice before an idle meeting ends. Dial-pad
// keys send tones; Escape leaves full screen.
Rectangle {
    id: view
    objectName: "CRCommunicationView"
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property QtObject uiHelper: rootWindow.commsSessionUiHelper
    readonly property QtObject session: controller ? controller.currentSession : null
    readonly property QtObject call: session && session.call ? session.call : null
    readonly property bool conference: session !== null && session.isGroup === true
    // The core's active video states.
    readonly property bool videoShown: call !== null && (call.videoState === 3 || call.videoState === 5)
    readonly property string sharerName: controller && controller.sharerName ? controller.sharerName : ""
    readonly property bool shareShown: sharerName !== ""
    readonly property bool idleEndShown: controller !== null && controller.idleEndRequested === true
    property bool fullScreen: false
    property alias controls: controls
    color: vorqStyle.conferenceRoomBackground
    focus: true

    // Reads the session's contact and kind, so that the title follows them.
    function title() {
        if (!uiHelper || !session || session.contact === undefined || session.isGroup === undefined) return ""
        return uiHelper.getFormCommunicationTitle(session)
    }
    function sendTone(tone) {
        if (call) call.sendDTMF(tone)
    }
    function giveRenderers() {
        if (!uiHelper || !call) return
        uiHelper.setVideoRenderer(false, shareShown ? infoPane.remoteVideo : mainVideo, call)
        uiHelper.setVideoRenderer(true, controls.selfViewHidden ? null : selfView, call)
    }
    // Full screen is for video or a share; without either it ends.
    function mediaChanged() {
        if (!videoShown && !shareShown) fullScreen = false
        giveRenderers()
    }
    onCallChanged: giveRenderers()
    onVideoShownChanged: mediaChanged()
    onShareShownChanged: mediaChanged()

    Keys.onPressed: {
        if (event.key === Qt.Key_Escape) {
            fullScreen = false
            event.accepted = true
            return
        }
        var tone = Tones.toneOf(event.text)
        if (tone >= 0 && call) {
            sendTone(tone)
            event.accepted = true
        }
    }
    Connections {
        target: rootWindow
        function onKeyPressed() { view.anyInput(true) }
        function onMousePressed() { view.anyInput(true) }
        function onMouseMoved() { view.anyInput(false) }
    }
    // A key or a click also answers the idle-end request.
    function anyInput(pressed) {
        controls.wake()
        if (pressed && idleEndShown) controller.cancelIdleEnd()
    }

    CRCommunicationInfo {
        id: infoPane
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: view.fullScreen ? 0 : parent.width * 0.3
        visible: !view.fullScreen
        session: view.session
        call: view.call
        conference: view.conference
        showRemoteVideo: view.shareShown && view.videoShown
        conferenceId: view.controller && view.controller.conferenceId ? view.controller.conferenceId : ""
        title: view.title()
        onToneRequested: view.sendTone(tone)
    }
    Item {
        id: stage
        objectName: "communicationStage"
        anchors.left: infoPane.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: view.fullScreen ? 0 : sizeHelper.getSize(SizeHelper.Margin)
        CRShareView {
            anchors.fill: parent
            visible: view.shareShown
            session: view.session
            sharerName: view.sharerName
        }
        Video {
            id: mainVideo
            objectName: "remoteVideo"
            anchors.fill: parent
            visible: view.videoShown && !view.shareShown
        }
        Video {
            id: selfView
            objectName: "selfView"
            anchors.right: parent.right
            anchors.top: parent.top
            width: parent.width / 5
            height: width * 9 / 16
            visible: view.videoShown && !controls.selfViewHidden
        }
        Column {
            anchors.top: parent.top
            anchors.left: parent.left
            width: parent.width / 2
            CRSessionErrorsBox {
                width: parent.width
            }
            CRAudioDeviceError {
            }
        }
    }
    CRSessionControls {
        id: controls
        anchors.horizontalCenter: stage.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: sizeHelper.getSize(SizeHelper.Margin)
        controller: view.controller
        call: view.call
        conference: view.conference
        videoShown: view.videoShown
        shareShown: view.shareShown
        fullScreen: view.fullScreen
        onFullScreenToggled: view.fullScreen = !view.fullScreen
        onSelfViewToggled: {
            selfViewHidden = !selfViewHidden
            view.giveRenderers()
        }
    }
    Rectangle {
        objectName: "idleEndNotice"
        anchors.centerIn: parent
        visible: view.idleEndShown
        width: idleText.implicitWidth + 2 * sizeHelper.getSize(SizeHelper.Margin)
        height: idleText.implicitHeight + 2 * sizeHelper.getSize(SizeHelper.Margin)
        radius: 6
        color: vorqStyle.conferenceRoomBlackBackground
        border.width: 1
        border.color: vorqStyle.conferenceRoomButtonStroke
        Text {
            id: idleText
            objectName: "idleEndText"
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Closing idle conference in 30 seconds.\nClick or tap any key to cancel.")
                  + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
    }
}
