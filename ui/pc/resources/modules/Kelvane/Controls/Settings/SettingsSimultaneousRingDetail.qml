import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// One simultaneous-ring number, or the entry for a new one: the number as
// typed, a clear button inside the field and, where the account offers it,
// whether answering needs a confirmation.
Item {
    id: control
    property QtObject settingsItem
    readonly property bool showAnswerConfirmation: settingsItem !== null
                                                    && settingsItem.showAnswerConfirmation === true
    enabled: settingsItem ? settingsItem.enabled : false
    onSettingsItemChanged: box.follow()
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    KS.ControlStyles { id: styles }
    Column {
        id: content
        width: parent.width
        spacing: 5
        Controls.TextField {
            id: number
            objectName: "numberField"
            property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
            width: parent.width
            placeholderText: qsTr("Set number")
            style: styles.textFieldStyle
            onEditingFinished: if (control.settingsItem) control.settingsItem.phoneNumber = text
            Binding {
                target: number
                property: "text"
                value: control.settingsItem && control.settingsItem.phoneNumber !== undefined
                       ? control.settingsItem.phoneNumber : ""
            }
            Controls.Button {
                id: clear
                objectName: "clearButton"
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                text: "\u00d7"
                enabled: number.text !== ""
                opacity: enabled ? 1.0 : 0.3
                onClicked: {
                    number.text = ""
                    if (control.settingsItem) control.settingsItem.phoneNumber = ""
                }
            }
        }
        Controls.CheckBox {
            id: box
            objectName: "answerConfirmationCheckBox"
            visible: control.showAnswerConfirmation
            text: qsTr("Answer confirmation required")
            style: SettingsCheckBoxStyle {}
            // A click breaks a binding, so the box is set from the item.
            function follow() {
                checked = control.settingsItem !== null && control.settingsItem.answerConfirmation === true
            }
            onClicked: if (control.settingsItem) control.settingsItem.answerConfirmation = checked
            Component.onCompleted: follow()
        }
    }
    Connections {
        target: control.settingsItem
        ignoreUnknownSignals: true
        function onAnswerConfirmationChanged() { box.follow() }
        function onActivated() { number.forceActiveFocus() }
    }
}
