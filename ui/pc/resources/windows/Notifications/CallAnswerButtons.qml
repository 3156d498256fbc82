import QtQuick 2.5
import Kelvane 2.0

// Answer with video, answer with audio only, or decline.
Row {
    id: buttons
    property QtObject call
    property QtObject videoAction
    readonly property bool updatingVideo: call !== null && call.videoState === Call.UpdatingVideo
    readonly property bool teqa: call !== null
                                 && (call.type === Call.TeqaCall || call.type === Call.TeqaConference)
    readonly property bool videoOffered: call !== null
                                         && (call.type === Call.VideoCall || updatingVideo)
                                         && videoAction !== null && videoAction.runnable
    signal accepted()
    signal declined()
    spacing: 6

    ToastButton {
        objectName: "videoButton"
        visible: buttons.videoOffered
        text: qsTr("Video") + rootWindow.languageChangeProperty
        toolTip: qsTr("Answer with Video") + rootWindow.languageChangeProperty
        onClicked: {
            buttons.call.accept()
            buttons.accepted()
        }
    }
    ToastButton {
        objectName: "audioButton"
        visible: !buttons.updatingVideo
        text: (buttons.teqa ? qsTr("Accept") : qsTr("Audio")) + rootWindow.languageChangeProperty
        toolTip: (buttons.teqa ? qsTr("Accept")
                               : buttons.videoOffered ? qsTr("Answer with audio only") : qsTr("Answer"))
                 + rootWindow.languageChangeProperty
        onClicked: {
            buttons.call.acceptAudioOnly()
            buttons.accepted()
        }
    }
    ToastButton {
        objectName: "declineButton"
        normalColor: vorqStyle.declineButton
        text: qsTr("Decline") + rootWindow.languageChangeProperty
        toolTip: qsTr("Decline") + rootWindow.languageChangeProperty
        onClicked: {
            // During a video update declining refuses the video only.
            if (buttons.updatingVideo) buttons.call.acceptAudioOnly()
            else if (buttons.teqa) buttons.call.decline()
            else buttons.call.close()
            buttons.declined()
        }
    }
}
