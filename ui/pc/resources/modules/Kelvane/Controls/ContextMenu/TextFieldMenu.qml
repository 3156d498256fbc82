import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// Cut, Copy, Paste and Select All for one text field. A password field
// refuses Cut and Copy; a field with a paste handler of its own pastes
// through it.
Controls.Menu {
    id: menu
    property Item textField
    property bool useShortcuts: true
    readonly property bool isPassword: textField ? textField.echoMode === TextInput.Password : false
    readonly property bool hasSelection: textField ? textField.selectedText.length > 0 : false

    function cut() {
        if (!textField || isPassword) return false
        textField.cut()
        return true
    }
    function copy() {
        if (!textField || isPassword) return false
        textField.copy()
        return true
    }
    function paste() {
        if (!textField) return false
        if (textField.handlingPaste) textField.handlePaste()
        else textField.paste()
        return true
    }
    function selectAll() {
        if (textField) textField.selectAll()
    }

    Controls.MenuItem {
        text: qsTr("Cut")
        shortcut: menu.useShortcuts ? StandardKey.Cut : ""
        enabled: !menu.isPassword && menu.hasSelection && !(menu.textField && menu.textField.readOnly)
        onTriggered: menu.cut()
    }
    Controls.MenuItem {
        text: qsTr("Copy")
        shortcut: menu.useShortcuts ? StandardKey.Copy : ""
        enabled: !menu.isPassword && menu.hasSelection
        onTriggered: menu.copy()
    }
    Controls.MenuItem {
        text: qsTr("Paste")
        shortcut: menu.useShortcuts ? StandardKey.Paste : ""
        enabled: menu.textField ? menu.textField.canPaste && !menu.textField.readOnly : false
        onTriggered: menu.paste()
    }
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: qsTr("Select All")
        shortcut: menu.useShortcuts ? StandardKey.SelectAll : ""
        enabled: menu.textField ? menu.textField.text.length > 0 : false
        onTriggered: menu.selectAll()
    }
}
