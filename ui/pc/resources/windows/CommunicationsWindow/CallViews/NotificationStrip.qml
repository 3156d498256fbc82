import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU
import "../../Notifications"

// The top of the window: at most one notification, the first that
// applies; nothing takes no height.
Item {
    id: strip
    objectName: "notifications"
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject call: session ? session.call : null
    KU.ProvidedAction { id: providedVideo; provider: actionsProvider; actionId: 6 }
    // The far end asks to add video to the running call; the call waits
    // for the user as a ringing one does.
    readonly property bool videoRequested: call !== null && call.videoState === Call.UpdatingVideo
    readonly property QtObject sharing: session ? session.meshtide : null
    readonly property bool shareInvitation: (sharing !== null && (sharing.state === 1 || sharing.mismatchingTags))
                                            || (session !== null && session.orphanShareInvitation)
    // The shown item: "transferButton", "answer", "transfer", "park",
    // "addParticipants", "shareInvitation" or "".
    readonly property string shown: {
        if (rootWindow.callTransferButtonVisible) return "transferButton"
        if (call !== null) {
            if ((call.state === Call.Incoming || videoRequested) && call.answerAfterRemainingTime !== 0)
                return "answer"
            if (rootWindow.callTransferVisible && call.videoState !== Call.Calling) return "transfer"
            if (rootWindow.callParkVisible) return "park"
            if (rootWindow.addParticipantsVisible && session.allowedToInvite) return "addParticipants"
        }
        if (shareInvitation) return "shareInvitation"
        return ""
    }
    readonly property bool showing: shown !== ""
    height: {
        switch (shown) {
        case "transferButton": return 65
        case "answer": return answer.countdown ? 65 : 40
        case "transfer": return 115
        case "park": return 110
        case "addParticipants": return 115
        case "shareInvitation": return 90
        }
        return 0
    }
    clip: true

    Rectangle {
        id: transferButton
        objectName: "transferCompletion"
        anchors.fill: parent
        visible: strip.shown === "transferButton"
        color: vorqStyle.whiteBackground
        K.TextButton {
            objectName: "transferCompletionButton"
            anchors.centerIn: parent
            text: qsTr("Transfer")
            onClicked: strip.session.transferCallToThis()
            onHoveredChanged: hovered ? tip.showToolTip(toolTip) : tip.hideToolTip()
            readonly property string toolTip: qsTr("Transfer Now")
            ToolTip { id: tip }
        }
    }
    Rectangle {
        id: answer
        objectName: "answerButtons"
        anchors.fill: parent
        visible: strip.shown === "answer"
        color: vorqStyle.whiteBackground
        readonly property int remaining: strip.call ? strip.call.answerAfterRemainingTime : -1
        readonly property bool countdown: remaining > 0
        Text {
            objectName: "answerCountdown"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4
            visible: answer.countdown
            text: qsTr("Answering automatically in %1 s").arg(Math.ceil(answer.remaining / 1000))
            color: vorqStyle.darkText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 8
            visible: !strip.videoRequested
            K.TextButton {
                objectName: "answerButton"
                text: qsTr("Answer")
                onClicked: rootWindow.callNotificationAccepted()
            }
            K.TextButton {
                objectName: "ignoreCallButton"
                text: qsTr("Ignore")
                onClicked: rootWindow.callNotificationIgnored()
            }
        }
        // The toast's buttons: with video, or declining keeps the call as it was.
        CallAnswerButtons {
            objectName: "videoRequestButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            visible: strip.videoRequested
            call: strip.call
            videoAction: providedVideo.action
            onAccepted: rootWindow.callNotificationAccepted()
            onDeclined: rootWindow.callNotificationIgnored()
        }
    }
    TransferList {
        anchors.left: parent.left
        anchors.right: parent.right
        visible: strip.shown === "transfer"
    }
    ParkWidget {
        anchors.left: parent.left
        anchors.right: parent.right
        visible: strip.shown === "park"
    }
    AddParticipantList {
        anchors.left: parent.left
        anchors.right: parent.right
        visible: strip.shown === "addParticipants"
    }
    // Least form of the share invitation; the sharing views complete it.
    Rectangle {
        objectName: "shareInvitation"
        anchors.fill: parent
        visible: strip.shown === "shareInvitation"
        color: vorqStyle.whiteBackground
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            text: qsTr("You are invited to a share.")
            color: vorqStyle.darkText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            spacing: 8
            K.TextButton {
                objectName: "acceptShareButton"
                text: qsTr("Accept")
                onClicked: rootWindow.meshtideNotificationAccepted()
            }
            K.TextButton {
                objectName: "ignoreShareButton"
                text: qsTr("Ignore")
                onClicked: rootWindow.meshtideNotificationIgnored()
            }
        }
    }
}
