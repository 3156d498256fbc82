import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// The Qt Quick Controls text field, reporting its focus and its selection to
// the window's text-field actions handler.
Controls.TextField {
    id: field
    property QtObject actionsHandler: typeof textFieldActionsHandler !== "undefined" ? textFieldActionsHandler : null
    // A field that pastes itself sets handlingPaste and defines handlePaste().
    property bool handlingPaste: false
    function handlePaste() {}

    function reportActive() {
        if (actionsHandler) actionsHandler.setEnabled(activeFocus && visible, field)
    }
    onActiveFocusChanged: reportActive()
    onVisibleChanged: reportActive()
    onSelectedTextChanged: {
        if (actionsHandler && actionsHandler.checkContext(field))
            actionsHandler.selectedText = selectedText
    }
}
