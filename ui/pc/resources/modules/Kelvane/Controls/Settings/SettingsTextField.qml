import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// The item's value in a text field, stored back when editing finishes; the
// description is the placeholder.
Controls.TextField {
    id: field
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    placeholderText: settingsItem ? settingsItem.description : ""
    readOnly: settingsItem ? settingsItem.readOnly : false
    validator: RegExpValidator { regExp: field.settingsItem ? field.settingsItem.validatorRegExp : /.*/ }
    visible: !(readOnly && text === "")
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    implicitWidth: 200
    style: styles.textFieldStyle
    onEditingFinished: if (settingsItem) settingsItem.value = text

    KS.ControlStyles { id: styles }
    Binding {
        target: field
        property: "text"
        value: field.settingsItem ? field.settingsItem.value : ""
    }
    Connections {
        target: field.settingsItem
        function onActivated() { field.forceActiveFocus() }
    }
}
