import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU

// The chat of a communication window: the message list, the line above the
// input (unread notice or who is typing), the input with its buttons, the
// smiley selector and the file dialogs.
Item {
    id: widget
    objectName: "chatWidget"

    // Set by the frame while the chat sits in the left pane.
    property bool inLeftPane: false
    // Waits, in ms; tests shorten them.
    property int typingTimeout: 10000
    property int lastVisibleDelay: 500
    property int recountDelay: 100
    property int dragScrollInterval: 100

    property url saveFolder: rootWindow.getHomePath()
    property bool smileysOpen: false
    property real inputHeight: minimumInputHeight
    readonly property int minimumInputHeight: inLeftPane && !sendFileButton.visible ? 25 : 45
    readonly property int maximumInputHeight: Math.max(minimumInputHeight, Math.round(height / 2))

    readonly property QtObject chat: session ? session.chat : null
    readonly property QtObject sourceModel: messageModel ? messageModel.sourceModel : null
    // 0 is no limit.
    property int maxMessageLength: sourceModel ? sourceModel.maxMessageLength : 0
    KU.ProvidedAction { id: providedChat; provider: actionsProvider; actionId: 3 }
    KU.ProvidedAction { id: providedFileTransfer; provider: actionsProvider; actionId: 10 }
    readonly property QtObject chatAction: providedChat.action
    readonly property QtObject fileTransferAction: providedFileTransfer.action
    // A one-to-one chat keeps what is sent while the chat service is down
    // and sends it once the service is back.
    readonly property bool inputEnabled: visible && chatAction !== null && chatAction.runnable && chat !== null
                                         && (rootWindow.xmppConnected || chat.offlineMessagesSupported)
                                         && !chat.roomNotExistent
                                         && (!chat.isBroadcast || chat.allowBroadcastReply)
    readonly property string typingText: sourceModel ? sourceModel.typingNotification : ""
    readonly property bool unreadNoticeShown: !messages.lockedToBottom && sourceModel !== null
                                              && sourceModel.unreadMessageCount > 0 && typingText === ""
                                              && configXML !== null && configXML.chatImSyncEnabled

    function focusInput() { input.forceActiveFocus() }

    function openFileDialog() { openDialog(true, "", null) }

    function openDialog(selectExisting, fileName, transfer) {
        var dialog = fileDialogComponent.createObject(widget, {
            "selectExisting": selectExisting, "folder": saveFolder, "currentFile": fileName,
            "transfer": transfer,
            "title": selectExisting ? qsTr("Send File") : qsTr("Save File")
        })
        dialog.open()
    }

    function folderOf(url) {
        var text = url.toString()
        return text.substring(0, text.lastIndexOf("/"))
    }

    function dialogAccepted(dialog) {
        saveFolder = folderOf(dialog.fileUrl)
        if (dialog.selectExisting) rootWindow.fileSelected(dialog.fileUrl)
        else if (dialog.transfer) dialog.transfer.accept(dialog.fileUrl)
    }

    function insertSmiley(text) {
        var word = text.split(" ")[0]
        var position = input.cursorPosition
        input.insert(position, word)
        input.cursorPosition = position + word.length
        smileysOpen = false
        input.forceActiveFocus()
    }

    function inputTextChanged() {
        var limit = maxMessageLength
        if (limit > 0 && input.text.length > limit) {
            var position = input.cursorPosition
            // Setting the text comes back here with the cut text.
            input.text = input.text.substring(0, limit)
            input.cursorPosition = position < limit ? Math.max(0, position - 1) : limit
            return
        }
        if (!chat) return
        if (input.text.length > 0) {
            chat.isTyping = true
            typingTimer.restart()
        } else {
            typingTimer.stop()
            chat.isTyping = false
        }
    }

    function inputKeyPressed(event) {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
        if (!inputEnabled || !chat || chat.roomNotExistent) {
            event.accepted = false
            return
        }
        event.accepted = true
        if (event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier)) {
            input.insert(input.cursorPosition, "\n")
            return
        }
        if (input.text.length === 0) return
        chat.sendMessage(input.text)
        input.text = ""
    }

    Component.onCompleted: if (session && session.chatActive) focusInput()
    Connections {
        target: session
        ignoreUnknownSignals: true
        function onChatActiveChanged() { if (session.chatActive) widget.focusInput() }
    }

    Timer {
        id: typingTimer
        interval: widget.typingTimeout
        onTriggered: if (widget.chat) widget.chat.pauseTyping()
    }

    Component {
        id: fileDialogComponent
        FileDialog {
            id: dialog
            property QtObject transfer: null
            onAccepted: widget.dialogAccepted(dialog)
            onVisibleChanged: if (!visible) dialog.destroy()
        }
    }

    ChatMessagesView {
        id: messages
        objectName: "messagesView"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: noticeLine.top
        lastVisibleDelay: widget.lastVisibleDelay
        recountDelay: widget.recountDelay
        dragScrollInterval: widget.dragScrollInterval
        onAcceptTransfer: widget.openDialog(false, transfer.filename, transfer)
    }

    Item {
        id: noticeLine
        objectName: "noticeLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: resizeHandle.top
        height: 20
        Row {
            anchors.centerIn: parent
            spacing: 6
            visible: widget.unreadNoticeShown
            K.Badge {
                id: unreadBadge
                objectName: "unreadBadge"
                anchors.verticalCenter: parent.verticalCenter
                count: widget.sourceModel ? widget.sourceModel.unreadMessageCount : 0
                maximumCount: 9
            }
            Text {
                id: scrollDownLink
                objectName: "scrollDownLink"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Scroll down to see new messages")
                color: vorqStyle.highlightText
                font.underline: true
                font.family: vorqStyle.fontFamily
                function activate() { messages.scrollToBottom() }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: scrollDownLink.activate()
                }
            }
        }
        Text {
            objectName: "typingNotification"
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // Names of other parties: never markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: widget.typingText
            visible: !widget.unreadNoticeShown && text !== ""
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
        }
    }

    MouseArea {
        id: resizeHandle
        objectName: "inputResizeHandle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputArea.top
        height: 5
        cursorShape: Qt.SizeVerCursor
        property real pressY: 0
        property real pressHeight: 0
        onPressed: {
            pressY = mapToItem(widget, mouse.x, mouse.y).y
            pressHeight = widget.inputHeight
        }
        onPositionChanged: {
            var y = mapToItem(widget, mouse.x, mouse.y).y
            widget.inputHeight = Math.max(widget.minimumInputHeight,
                                          Math.min(widget.maximumInputHeight, pressHeight + pressY - y))
        }
        Rectangle { anchors.fill: parent; color: vorqStyle.mediumDivider; opacity: 0.5 }
    }

    Item {
        id: inputArea
        objectName: "inputArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(widget.minimumInputHeight, Math.min(widget.maximumInputHeight, widget.inputHeight))

        K.TextArea {
            id: input
            objectName: "messageInput"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: buttons.left
            readOnly: !widget.inputEnabled
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            onTextChanged: widget.inputTextChanged()
            Keys.onPressed: widget.inputKeyPressed(event)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: inputMenu.popup()
            }
            K.TextFieldMenu {
                id: inputMenu
                textField: input
            }
        }

        Column {
            id: buttons
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: 2
            spacing: 2
            width: 28
            Rectangle {
                id: emoticonsButton
                objectName: "emoticonsButton"
                readonly property string toolTipText: qsTr("Emoticons")
                width: 26
                height: 20
                radius: 3
                color: widget.smileysOpen ? vorqStyle.mediumDivider : "transparent"
                activeFocusOnTab: true
                onActiveFocusChanged: if (!activeFocus) widget.smileysOpen = false
                function toggle() {
                    forceActiveFocus()
                    widget.smileysOpen = !widget.smileysOpen
                }
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/windows/CommunicationsWindow/Chat/chat_emoticons.png"
                    sourceSize: Qt.size(16, 16)
                }
                MouseArea { anchors.fill: parent; onClicked: emoticonsButton.toggle() }
            }
            Rectangle {
                id: sendFileButton
                objectName: "sendFileButton"
                readonly property string toolTipText: qsTr("Send File")
                width: 26
                height: 20
                radius: 3
                color: "transparent"
                visible: widget.fileTransferAction !== null && widget.fileTransferAction.runnable
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/windows/CommunicationsWindow/Chat/chat_sendfile.png"
                    sourceSize: Qt.size(16, 16)
                }
                MouseArea { anchors.fill: parent; onClicked: widget.openFileDialog() }
            }
        }
    }

    SmileySelector {
        id: smileySelector
        objectName: "smileySelector"
        anchors.right: parent.right
        anchors.bottom: inputArea.top
        anchors.rightMargin: 2
        open: widget.smileysOpen
        smileys: rootWindow.smileys
        onChosen: widget.insertSmiley(text)
    }
}
