import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// One anywhere location, or the entry for a new one: whether it rings, its
// number, and behind "+" its description and options. Each click and each
// finished edit is written to the item at once.
Item {
    id: control
    property QtObject settingsItem
    property bool expanded: false
    readonly property bool allowExpansion: settingsItem !== null && settingsItem.allowExpansion === true
    readonly property string description: settingsItem && settingsItem.description !== undefined
                                          ? settingsItem.description : ""
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.5
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    KS.ControlStyles { id: styles }
    Column {
        id: content
        width: parent.width
        spacing: 5
        Row {
            width: parent.width
            spacing: 6
            Controls.CheckBox {
                id: active
                objectName: "activeCheckBox"
                visible: control.allowExpansion
                anchors.verticalCenter: parent.verticalCenter
                style: SettingsCheckBoxStyle {}
                onClicked: if (control.settingsItem) control.settingsItem.active = checked
                Binding {
                    target: active
                    property: "checked"
                    value: control.settingsItem !== null && control.settingsItem.active === true
                }
            }
            SettingsNumberField {
                id: number
                objectName: "numberField"
                property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
                width: parent.width - (control.allowExpansion ? active.width + toggle.width + 2 * parent.spacing : 0)
                placeholderText: qsTr("Add number")
                number: control.settingsItem && control.settingsItem.phoneNumber !== undefined
                        ? control.settingsItem.phoneNumber : ""
                onNumberWritten: if (control.settingsItem) control.settingsItem.phoneNumber = typed
            }
            Controls.Button {
                id: toggle
                objectName: "expandButton"
                visible: control.allowExpansion
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                text: control.expanded ? "-" : "+"
                onClicked: control.expanded = !control.expanded
            }
        }
        Text {
            objectName: "descriptionLabel"
            visible: !control.expanded && control.description !== ""
            width: parent.width
            text: control.description
            elide: Text.ElideRight
            color: vorqStyle.settingsDescriptionText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 10
        }
        Column {
            objectName: "details"
            visible: control.expanded && control.allowExpansion
            width: parent.width
            spacing: 5
            Controls.TextField {
                id: descriptionField
                objectName: "descriptionField"
                width: parent.width
                placeholderText: qsTr("Set Description")
                style: styles.textFieldStyle
                onEditingFinished: if (control.settingsItem) control.settingsItem.description = text
                Binding {
                    target: descriptionField
                    property: "text"
                    value: control.description
                }
            }
            Repeater {
                model: [
                    {key: "dontDivertCalls", text: qsTr("Don\u2019t Divert (e.g. Forward) Calls")},
                    {key: "answerConfirmation", text: qsTr("Answer Confirmation")},
                    {key: "callControl", text: qsTr("Call Control")}
                ]
                Controls.CheckBox {
                    id: option
                    objectName: modelData.key + "CheckBox"
                    text: modelData.text
                    style: SettingsCheckBoxStyle {}
                    onClicked: if (control.settingsItem) control.settingsItem[modelData.key] = checked
                    Binding {
                        target: option
                        property: "checked"
                        value: control.settingsItem !== null && control.settingsItem[modelData.key] === true
                    }
                }
            }
        }
        SettingsErrorLabel {
            width: parent.width
            settingsItem: control.settingsItem
        }
    }
    Connections {
        target: control.settingsItem
        ignoreUnknownSignals: true
        function onActivated() { number.forceActiveFocus() }
    }
}
