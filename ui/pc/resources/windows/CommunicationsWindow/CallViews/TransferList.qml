import QtQuick 2.5
import Kelvane 2.0

// The transfer list: a blind transfer now, or an attended one through a
// second call, by the configured transfer type.
ContactSelection {
    id: transfer
    objectName: "transferList"
    // The configuration's transfer types: talk-first 1, blind 2, full 3.
    readonly property int transferType: rootWindow && rootWindow.configXML ? rootWindow.configXML.callTransferType : 0
    title: qsTr("Transfer Call")
    buttonText: transferType === 2 || transferType === 3 ? qsTr("Transfer Now") : ""
    attendedButtons: transferType === 1 || transferType === 3
    onUsed: {
        transfer.busy = true
        session.transferCall(number)
    }
    onCancelled: {
        var other = session ? session.callTransferAssociatedSession : null
        if (other) other.setCallTransferAssociatedSession(null, false)
        if (session) session.setCallTransferAssociatedSession(null, false)
        rootWindow.callTransferVisible = false
    }
    Connections {
        target: transfer.session
        ignoreUnknownSignals: true
        function onTransferFailed() { transfer.busy = false }
        function onTransferDone() {
            transfer.busy = false
            rootWindow.callTransferVisible = false
        }
    }
}
