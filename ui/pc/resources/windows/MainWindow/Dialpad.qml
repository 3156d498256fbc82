import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The number field, the twelve keys and the call buttons of the dial pad.
FocusScope {
    id: dialpad
    readonly property alias field: number
    // Shown (by its shortcut or its button), it takes the typing at once.
    onVisibleChanged: if (visible) number.forceActiveFocus()

    // An empty field takes the last number; a number is remembered and called.
    // The number changes the provider's actions, so the button's kind is
    // looked up again rather than its former action run.
    function call(action) {
        if (number.text === "") {
            number.text = lastDialedNumber
            return
        }
        var kind = action ? action.id : -1
        setDialpadLastDialedNumber(number.text)
        if (kind < 0) {
            actionsProvider.triggerDefaultAction()
            return
        }
        var current = actionsProvider.getActionById(kind)
        if (current) current.trigger()
    }

    // A key's character goes in at the cursor, in place of a selection.
    function type(text) {
        if (number.selectedText !== "") number.remove(number.selectionStart, number.selectionEnd)
        number.insert(number.cursorPosition, text)
        number.forceActiveFocus()
    }

    // In a call the keys send its tones: the call of the selected
    // communication, else the first in the list that is in progress.
    function callInProgress() {
        var selected = activeSelectionHandler ? activeSelectionHandler.selection : []
        for (var i = 0; i < selected.length; ++i)
            if (inProgress(selected[i])) return selected[i].call
        for (var j = 0; j < communications.count; ++j) {
            var row = communications.itemAt(j)
            if (row && inProgress(row.communication)) return row.communication.call
        }
        return null
    }
    function inProgress(communication) {
        return communication && communication.call && communication.call.state !== Call.NotInCall
    }
    // A key's tone to the call in progress, if any; its character goes to
    // the field either way, so the user sees what was sent.
    function press(label, value) {
        var call = callInProgress()
        if (call) call.sendDTMF(value)
        type(label)
    }

    Repeater {
        id: communications
        model: typeof activeModel !== "undefined" ? activeModel : null
        delegate: Item { readonly property QtObject communication: activecomm !== undefined ? activecomm : null }
    }

    QmlClipboardAdapter { id: clipboard }

    Connections {
        target: rootWindow
        function onDialpadText(text) {
            number.text = text
            number.cursorPosition = number.text.length
        }
    }
    K.TextField {
        id: number
        objectName: "dialpadField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        height: 28
        focus: true
        // Pasted text keeps only the number's dial characters.
        handlingPaste: true
        function handlePaste() {
            var text = clipboard.getDialpadText(true, true)
            if (text !== "") dialpad.type(text)
        }
        Keys.onPressed: {
            if (event.matches(StandardKey.Paste)) {
                handlePaste()
                event.accepted = true
                return
            }
            // Typed dial characters are the keys' tones too.
            var keys = "0123456789*#"
            var value = event.text.length === 1 ? keys.indexOf(event.text) : -1
            if (value < 0 || event.isAutoRepeat) return
            var call = dialpad.callInProgress()
            if (call) call.sendDTMF(value)
        }
        Keys.onReturnPressed: dialpad.call(null)
        Keys.onEnterPressed: dialpad.call(null)
    }
    K.DialpadKeys {
        id: keys
        objectName: "dialpadKeys"
        anchors.top: number.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        onKeyClicked: function(label, value) { dialpad.press(label, value) }
    }
    DialpadCallButtons {
        objectName: "dialpadCallButtons"
        anchors.top: keys.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        model: dialpadButtonsModel
        provider: actionsProvider
        onActionClicked: function(action) { dialpad.call(action) }
    }
}
