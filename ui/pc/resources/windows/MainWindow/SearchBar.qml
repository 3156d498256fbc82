import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The search field over the contacts, rooms and directory, with the "Add"
// button; its text goes to the window as it changes.
Item {
    id: bar
    property string view
    property alias text: field.text
    readonly property alias field: field
    readonly property bool directoryLoading: view === "directoryView" && enterpriseSearching

    function takeFocus() { field.forceActiveFocus() }
    function clearSelections() {
        if (activeSelectionHandler) activeSelectionHandler.clearSelection()
        if (selectionHandler) selectionHandler.clearSelection()
    }

    K.TextField {
        id: field
        objectName: "searchField"
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: addButton.left
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        height: 24
        maximumLength: 50
        enabled: !bar.directoryLoading
        placeholderText: (bar.view === "roomsView" ? qsTr("Search Rooms")
                          : enabled ? qsTr("Search and Dial")
                                    : qsTr("Directory loading, please wait")) + languageChangeProperty
        onTextChanged: searchTextChanged(text)
        onActiveFocusChanged: if (activeFocus) bar.clearSelections()

        Keys.onPressed: {
            if (event.key === Qt.Key_Escape) {
                text = ""
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (bar.view !== "roomsView") triggerDefaultAction(text, true)
                event.accepted = true
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                // The selection moves on release; the focus stays here.
                event.accepted = true
            }
        }
        Keys.onReleased: {
            if (event.key === Qt.Key_Tab || event.key === Qt.Key_Down) {
                moveSelection(false)
                event.accepted = true
            } else if (event.key === Qt.Key_Backtab || event.key === Qt.Key_Up) {
                moveSelection(true)
                event.accepted = true
            }
        }

        K.TextFieldClearButton {
            objectName: "searchClearButton"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            textField: field
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: {
                var start = field.selectionStart
                var end = field.selectionEnd
                var cursor = field.cursorPosition
                bar.clearSelections()
                field.forceActiveFocus()
                menuHandler.openSearchFieldMenu()
                if (start !== end) field.select(start, end)
                else field.cursorPosition = cursor
            }
        }
    }

    K.Button {
        id: addButton
        objectName: "addButton"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 24
        active: menuHandler ? menuHandler.addMenuVisible : false
        readonly property string toolTipText: qsTr("Add") + languageChangeProperty
        onClicked: menuHandler.showAddMenu()
        onHoveredChanged: hovered ? addTip.showToolTip(toolTipText) : addTip.hideToolTip()
        Text {
            anchors.centerIn: parent
            text: "+"
            color: parent.active ? vorqStyle.activeIndicator : vorqStyle.mediumText
            font.pixelSize: 18
            font.bold: true
        }
        ToolTip { id: addTip }
    }
}
