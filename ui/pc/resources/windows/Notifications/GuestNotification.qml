import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A guest asks to join the user's room.
CommunicationNotification {
    id: toast
    readonly property QtObject guestContact: rootWindow.contact
    readonly property string guestName: guestContact ? guestContact.name : ""
    // Names of two characters or fewer are no names.
    readonly property bool named: guestName.length > 2
    readonly property string guestJid: guestContact ? guestContact.jid : ""
    guest: true
    onIgnoreClicked: rootWindow.close()

    K.TextLabel {
        objectName: "guestText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: vorqStyle.toasterText
        text: qsTr("%1 (guest) requests to join your room.")
              .arg(toast.named ? toast.guestName : qsTr("Unknown")) + rootWindow.languageChangeProperty
    }
    Row {
        spacing: 6
        ToastButton {
            objectName: "acceptButton"
            visible: toast.named
            text: qsTr("Accept") + rootWindow.languageChangeProperty
            onClicked: {
                if (toast.session) toast.session.handleNewGuestRequestAccepted(toast.guestJid)
                rootWindow.close()
            }
        }
        ToastButton {
            objectName: "declineButton"
            normalColor: vorqStyle.declineButton
            text: qsTr("Decline") + rootWindow.languageChangeProperty
            onClicked: {
                if (toast.session) toast.session.handleNewGuestRequestRejected(toast.guestJid)
                rootWindow.close()
            }
        }
    }
}
