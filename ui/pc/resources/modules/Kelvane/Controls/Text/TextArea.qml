import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// The Qt Quick Controls text area, reporting its focus and its selection to
// the window's text-field actions handler.
Controls.TextArea {
    id: area
    property QtObject actionsHandler: typeof textFieldActionsHandler !== "undefined" ? textFieldActionsHandler : null
    property bool handlingPaste: false
    function handlePaste() {}

    function reportActive() {
        if (actionsHandler) actionsHandler.setEnabled(activeFocus && visible, area)
    }
    onActiveFocusChanged: reportActive()
    onVisibleChanged: reportActive()
    onSelectedTextChanged: {
        if (actionsHandler && actionsHandler.checkContext(area))
            actionsHandler.selectedText = selectedText
    }
}
