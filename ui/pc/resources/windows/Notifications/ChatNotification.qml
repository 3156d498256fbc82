import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A chat message or a file transfer; a click on the body opens the chat.
CommunicationNotification {
    id: toast
    readonly property QtObject chat: session ? session.chat : null
    readonly property bool fileTransfer: rootWindow.type === CommsNotification.FiletransferNotification
    readonly property bool manyParties: session && (session.isGroup || (chat && chat.broadcast))
    readonly property string contactName: chat ? chat.contactName : ""
    bodyAccepts: true
    onBodyClicked: rootWindow.chatNotificationAccepted()
    onIgnoreClicked: rootWindow.chatNotificationIgnored()

    function headerText() {
        if (!session) return ""
        if (manyParties) {
            if (session.isMyRoomSession) return qsTr("My Room (%1)").arg(contactName)
            if (chat && chat.broadcast) return commsSessionUiHelper.getFormCommunicationTitle(session)
            return qsTr("Group Chat (%1)").arg(contactName)
        }
        return sessionContact ? sessionContact.name : ""
    }
    function messageText() {
        if (fileTransfer) return qsTr("Incoming file transfer")
        if (chat && chat.reasonText !== "") return chat.reasonText
        if (session && session.meshtide && !session.isGroup) return qsTr("Click to open share")
        return ""
    }

    K.TextLabel {
        objectName: "header"
        width: parent.width
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.bold: true
        color: vorqStyle.toasterText
        text: toast.headerText() + rootWindow.languageChangeProperty
    }
    K.TextLabel {
        objectName: "timeStamp"
        width: parent.width
        textFormat: Text.PlainText
        color: vorqStyle.mediumText
        text: toast.chat ? qmlHelper.formatTime(toast.chat.timeStamp) : ""
    }
    K.TextLabel {
        objectName: "message"
        width: parent.width
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: vorqStyle.toasterText
        visible: text !== ""
        text: toast.messageText() + rootWindow.languageChangeProperty
    }
}
