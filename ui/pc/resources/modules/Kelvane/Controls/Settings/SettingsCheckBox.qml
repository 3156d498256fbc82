import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// A check box with its item's description; it follows its container's
// enabled state only.
Controls.CheckBox {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    text: settingsItem ? settingsItem.description : ""
    onCheckedChanged: if (settingsItem) settingsItem.on = checked
    style: SettingsCheckBoxStyle {}
    Binding {
        target: control
        property: "checked"
        value: control.settingsItem ? control.settingsItem.on : false
    }
    Connections {
        target: control.settingsItem
        function onActivated() { control.forceActiveFocus() }
    }
}
