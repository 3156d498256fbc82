import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Dialogs 1.2 as Dialogs
import Kelvane.Styles 2.0 as KS

// The item's values as a drop-down list with its value as the current entry
// (found by text), and the file chooser a handler may ask for.
Column {
    id: control
    property QtObject settingsItem
    onSettingsItemChanged: list.selectValue()
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.5
    spacing: 3

    KS.ControlStyles { id: styles }
    Text {
        width: parent.width
        visible: text !== ""
        text: control.settingsItem ? control.settingsItem.description : ""
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Controls.ComboBox {
        id: list
        objectName: "comboBox"
        property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
        width: parent.width
        model: control.settingsItem ? control.settingsItem.values : []
        height: 24
        style: styles.settingsComboBoxStyle
        function selectValue() {
            currentIndex = find(control.settingsItem ? control.settingsItem.value : "")
        }
        onModelChanged: selectValue()
        onActivated: if (control.settingsItem) control.settingsItem.value = textAt(index)
        onCountChanged: selectValue()
        Component.onCompleted: selectValue()
        // The wheel never changes the entry.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel.accepted = true
        }
    }
    Dialogs.FileDialog {
        id: chooser
        objectName: "fileChooser"
        selectExisting: true
        selectMultiple: false
        selectFolder: false
        onAccepted: if (control.settingsItem) control.settingsItem.fileSelected(fileUrl)
    }
    Connections {
        target: control.settingsItem
        function onValueChanged() { list.selectValue() }
        function onValuesChanged() { Qt.callLater(list.selectValue) }
        function onActivated() { list.forceActiveFocus() }
        function onOpenFileDialog(title, path, nameFilters) {
            chooser.title = title
            chooser.folder = path === "" ? chooser.shortcuts.home
                           : path.indexOf("file:") === 0 ? path : "file://" + path
            chooser.nameFilters = nameFilters
            chooser.open()
        }
    }
}
