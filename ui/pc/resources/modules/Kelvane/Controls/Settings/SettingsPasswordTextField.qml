import QtQuick 2.5

// A text field with hidden input, followed by its item's error label.
Column {
    id: control
    property QtObject settingsItem
    spacing: 2

    SettingsTextField {
        width: parent.width
        settingsItem: control.settingsItem
        echoMode: TextInput.Password
    }
    SettingsErrorLabel {
        width: parent.width
        settingsItem: control.settingsItem
    }
}
