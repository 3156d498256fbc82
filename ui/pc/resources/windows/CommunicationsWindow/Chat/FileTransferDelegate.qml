import QtQuick 2.5
import Kelvane 2.0

// One file transfer of the chat: who and when, the file, its progress, the
// answer links and what became of it.
Item {
    id: row
    width: parent ? parent.width : 0
    height: column.height + 8
    readonly property bool selectable: false
    readonly property QtObject transfer: model.transfer
    readonly property bool incoming: model.direction === FileTransfer.IncomingDirection
    readonly property int transferState: transfer ? transfer.state : -1
    readonly property bool offered: transferState === FileTransfer.SBegin || transferState === FileTransfer.SAskingUser
                                    || transferState === FileTransfer.SPrepare
    readonly property bool early: offered || transferState === FileTransfer.SStarting
    readonly property bool answerable: incoming && offered
    readonly property bool cancellable: transferState === FileTransfer.SBegin || transferState === FileTransfer.SPrepare
                                        || transferState === FileTransfer.STransferring
    readonly property bool progressShown: transferState === FileTransfer.STransferring || (!incoming && offered)
    readonly property bool openable: incoming && transferState === FileTransfer.SSuccess && transfer.fileExists
    readonly property string statusText: status()

    function size(bytes) { return qmlHelper.formatSize(bytes) }
    function tooLarge() {
        var model = messageModel ? messageModel.sourceModel : null
        return model !== null && model.isFileSizeTooLarge(transfer.size, !incoming)
    }
    function status() {
        if (!transfer) return ""
        if (early) {
            if (!transfer.isValid) return qsTr("Transfer failed", "ERROR")
            return incoming ? qsTr("File Size %1").arg(size(transfer.size)) : qsTr("Waiting...")
        }
        switch (transferState) {
        case FileTransfer.STransferring:
            return (incoming ? qsTr("Receiving file %1 of %2") : qsTr("Sending file %1 of %2"))
                   .arg(size(transfer.bytesTransferred)).arg(size(transfer.size))
        case FileTransfer.SSuccess:
            if (!incoming) return ""
            return transfer.fileExists ? qsTr("File received, click to open")
                                       : qsTr("The file does not exist", "ERROR")
        case FileTransfer.SDone:
            return incoming ? "" : qsTr("File sent")
        case FileTransfer.SCancelled:
            if (tooLarge())
                return (incoming ? qsTr("File Size %1. The incoming file is too large. The transfer was cancelled.")
                                 : qsTr("File Size %1. The outgoing file is too large. The transfer was cancelled."))
                       .arg(size(transfer.size))
            if (transfer.isRejectedFileType) return qsTr("Transfer cancelled, file type not allowed.")
            return qsTr("Transfer cancelled")
        case FileTransfer.SFailed:
            return qsTr("Transfer failed", "ERROR")
        case FileTransfer.SRemoteFailed:
            return qsTr("Transfer timed out")
        case FileTransfer.SEncryptionRequired:
            return qsTr("Transfer failed. Incompatible encryption level.", "ERROR")
        }
        return ""
    }
    function accept() { row.parent.messagesView.acceptTransfer(transfer) }
    function decline() { transfer.cancel() }
    function open() { messageModel.sourceModel.openFileClicked(transfer.transferId) }
    function showInFolder() { messageModel.sourceModel.showFileInFolderClicked(transfer.transferId) }

    Column {
        id: column
        x: 8
        y: 4
        width: row.width - 16
        spacing: 2
        Text {
            objectName: "transferHeader"
            width: parent.width
            // The sender is the model's escaped "<b>name</b>".
            textFormat: Text.StyledText
            text: qsTr("%1 %2").arg(model.sender).arg(qmlHelper.formatTime(model.timestamp))
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "transferFileName"
            width: parent.width
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            text: row.transfer ? row.transfer.filename : model.display
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
        }
        Rectangle {
            objectName: "transferProgress"
            visible: row.progressShown
            width: 51
            height: 6
            color: vorqStyle.lightDivider
            border.color: vorqStyle.mediumDivider
            readonly property int progress: row.transfer ? row.transfer.progress : 0
            Rectangle {
                objectName: "transferProgressFill"
                width: parent.width * parent.progress / 100
                height: parent.height
                color: vorqStyle.activeIndicator
            }
        }
        Row {
            visible: row.answerable
            spacing: 0
            Text {
                id: acceptLink
                objectName: "acceptLink"
                text: qsTr("Accept")
                color: vorqStyle.highlightText
                font.underline: true
                font.family: vorqStyle.fontFamily
                function activate() { row.accept() }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: acceptLink.activate() }
            }
            Text { text: qsTr(" | "); color: vorqStyle.darkText; font.family: vorqStyle.fontFamily }
            Text {
                id: declineLink
                objectName: "declineLink"
                text: qsTr("Decline")
                color: vorqStyle.highlightText
                font.underline: true
                font.family: vorqStyle.fontFamily
                function activate() { row.decline() }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: declineLink.activate() }
            }
        }
        Text {
            id: statusLine
            objectName: "transferStatus"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            visible: text !== ""
            text: row.statusText
            color: row.openable ? vorqStyle.highlightText : vorqStyle.mediumText
            font.underline: row.openable
            font.family: vorqStyle.fontFamily
            function activate() { if (row.openable) row.open() }
            MouseArea {
                anchors.fill: parent
                enabled: row.openable
                cursorShape: Qt.PointingHandCursor
                onClicked: statusLine.activate()
            }
        }
        Text {
            id: cancelLink
            objectName: "cancelLink"
            visible: row.cancellable
            text: qsTr("Cancel Transfer")
            color: vorqStyle.highlightText
            font.underline: true
            font.family: vorqStyle.fontFamily
            function activate() { row.transfer.cancel() }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: cancelLink.activate() }
        }
        Text {
            id: folderLink
            objectName: "showInFolderLink"
            visible: row.openable
            text: qsTr("Show in Folder")
            color: vorqStyle.highlightText
            font.underline: true
            font.family: vorqStyle.fontFamily
            function activate() { row.showInFolder() }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: folderLink.activate() }
        }
    }
}
