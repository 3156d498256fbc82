import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// One kind of the account's credentials: its name, the user name and, when
// the kind may be edited, the hidden password. Editing the user name
// empties the password at once; each field is stored when its editing ends.
Column {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    readonly property bool editable: settingsItem ? !settingsItem.readOnly : false
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    spacing: 3

    KS.ControlStyles { id: styles }
    Text {
        objectName: "kindLabel"
        width: parent.width
        text: control.settingsItem ? control.settingsItem.description : ""
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Row {
        width: parent.width
        spacing: 8
        Controls.TextField {
            id: username
            objectName: "usernameField"
            width: control.editable ? (parent.width - parent.spacing) / 2 : parent.width
            placeholderText: qsTr("User name")
            readOnly: !control.editable
            style: styles.textFieldStyle
            onTextChanged: {
                var item = control.settingsItem
                if (item && control.editable && text !== item.username) item.password = ""
            }
            onEditingFinished: if (control.settingsItem && control.editable) control.settingsItem.username = text
            Binding {
                target: username
                property: "text"
                value: control.settingsItem ? control.settingsItem.username : ""
            }
        }
        Controls.TextField {
            id: password
            objectName: "passwordField"
            visible: control.editable
            width: (parent.width - parent.spacing) / 2
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            style: styles.textFieldStyle
            onEditingFinished: if (control.settingsItem) control.settingsItem.password = text
            Binding {
                target: password
                property: "text"
                value: control.settingsItem ? control.settingsItem.password : ""
            }
        }
    }
    Connections {
        target: control.settingsItem
        function onActivated() { username.forceActiveFocus() }
    }
}
