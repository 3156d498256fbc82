import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU

// An incoming call: who calls, and the buttons that answer or decline.
CommunicationNotification {
    id: toast
    readonly property QtObject call: session ? session.call : null
    readonly property QtObject provider: session ? session.actionsProvider : null
    KU.ProvidedAction { id: providedChat; provider: toast.provider; actionId: 3 }
    KU.ProvidedAction { id: providedVideo; provider: toast.provider; actionId: 6 }
    readonly property QtObject chatAction: providedChat.action
    readonly property QtObject videoAction: providedVideo.action
    readonly property string callerName: call ? call.callerName : ""
    readonly property bool conference: (session !== null && session.isGroup)
                                       || (call !== null && (call.type === Call.AudioConference
                                                             || call.type === Call.VideoConference
                                                             || call.type === Call.TeqaConference))
    readonly property bool executive: call !== null && call.executiveCall
    readonly property string header: {
        if (conference) return callerName !== "" ? qsTr("Group Call (%1)").arg(callerName) : qsTr("Group Call")
        if (executive) return qsTr("Executive Call (%1)").arg(call.executiveName)
        if (!sessionContact) return callerName
        return sessionContact.callDisplayName
    }
    readonly property string identity: executive ? callerName : (call ? call.number : "")

    // Both arguments in one pass, so neither is read for place markers.
    function fill(template, first, second) {
        return template.split("%1").map(function(part) { return part.split("%2").join(second) })
                       .join(first)
    }
    // One button more for a call that may be answered with video.
    contentWidth: buttons.videoOffered ? 280 : 220
    onIgnoreClicked: rootWindow.callNotificationIgnored()

    AutoAcceptanceCounter {
        objectName: "autoAccept"
        remaining: toast.call ? toast.call.answerAfterRemainingTime : -1
    }
    Item {
        width: parent.width
        height: headerLabel.height
        K.TextLabel {
            id: headerLabel
            objectName: "header"
            anchors.left: parent.left
            anchors.right: chatButton.visible ? chatButton.left : parent.right
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.bold: true
            color: vorqStyle.toasterText
            text: toast.header + rootWindow.languageChangeProperty
        }
        ToastButton {
            id: chatButton
            objectName: "chatButton"
            anchors.right: parent.right
            anchors.verticalCenter: headerLabel.verticalCenter
            visible: toast.chatAction !== null && toast.chatAction.runnable && toast.session !== null
                     && !toast.session.chatActive && !buttons.updatingVideo
            text: qsTr("Chat") + rootWindow.languageChangeProperty
            toolTip: qsTr("Chat") + rootWindow.languageChangeProperty
            onClicked: {
                rootWindow.callNotificationIgnored()
                toast.chatAction.trigger()
            }
        }
    }
    K.TextLabel {
        objectName: "secondLine"
        width: parent.width
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: vorqStyle.mediumText
        text: (toast.identity === "" || toast.identity === toast.header
               ? qsTr("Incoming call") : toast.fill(qsTr("%1 - %2"), toast.identity, qsTr("Incoming call")))
              + rootWindow.languageChangeProperty
    }
    CallAnswerButtons {
        id: buttons
        call: toast.call
        videoAction: toast.videoAction
        onAccepted: rootWindow.callNotificationAccepted()
        onDeclined: rootWindow.callNotificationIgnored()
    }
}
