import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// The proxy choice: the note that a restart is needed, three exclusive
// choices, and the servers of the program's own proxy, editable only while
// that proxy is chosen and stored when editing ends.
Column {
    id: control
    property QtObject settingsItem
    readonly property bool clientProxyChosen: clientProxy.checked
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    spacing: 5

    KS.ControlStyles { id: styles }
    Controls.ExclusiveGroup { id: choices }

    Text {
        objectName: "restartNote"
        width: parent.width
        visible: text !== ""
        text: control.settingsItem ? control.settingsItem.description : ""
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Repeater {
        model: [
            { name: "noProxy", text: qsTr("No proxy") },
            { name: "systemProxy", text: qsTr("System proxy") },
            { name: "clientProxy", text: qsTr("Client proxy") }
        ]
        delegate: choice
    }
    Component {
        id: choice
        Controls.RadioButton {
            id: button
            objectName: modelData.name + "Button"
            text: modelData.text
            exclusiveGroup: choices
            checked: control.settingsItem ? control.settingsItem[modelData.name] === true : false
            onCheckedChanged: {
                var item = control.settingsItem
                if (item && checked !== (item[modelData.name] === true)) item[modelData.name] = checked
                if (modelData.name === "clientProxy") clientProxy.checked = checked
            }
        }
    }
    // Which choice holds, for the fields below (the choices come from a
    // repeater).
    QtObject {
        id: clientProxy
        property bool checked: false
    }
    Repeater {
        model: [
            { label: qsTr("HTTP proxy"), server: "server", port: "port" },
            { label: qsTr("HTTPS proxy"), server: "secureServer", port: "securePort" }
        ]
        delegate: serverRow
    }
    Component {
        id: serverRow
        Row {
            width: control.width
            spacing: 8
            Text {
                width: parent.width * 0.25
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.label
                elide: Text.ElideRight
                color: vorqStyle.settingsFeatureText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
            Controls.TextField {
                id: server
                objectName: modelData.server + "Field"
                width: parent.width * 0.5 - parent.spacing
                placeholderText: qsTr("Server")
                readOnly: !control.clientProxyChosen
                style: styles.textFieldStyle
                onEditingFinished: if (control.settingsItem) control.settingsItem[modelData.server] = text
                Binding {
                    target: server
                    property: "text"
                    value: control.settingsItem ? control.settingsItem[modelData.server] : ""
                }
            }
            Controls.TextField {
                id: port
                objectName: modelData.port + "Field"
                width: parent.width * 0.25 - parent.spacing
                placeholderText: qsTr("Port")
                readOnly: !control.clientProxyChosen
                validator: RegExpValidator {
                    regExp: control.settingsItem ? control.settingsItem.portValidatorRegExp : /\d*/
                }
                style: styles.textFieldStyle
                onEditingFinished: if (control.settingsItem) control.settingsItem[modelData.port] = text
                Binding {
                    target: port
                    property: "text"
                    value: control.settingsItem ? control.settingsItem[modelData.port] : ""
                }
            }
        }
    }
}
