import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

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

    Column {
        id: content
        width: parent.width
        spacing: 5
        SettingsNumberField {
            id: number
            objectName: "numberField"
            property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
            width: parent.width
            number: control.settingsItem && control.settingsItem.phoneNumber !== undefined
                    ? control.settingsItem.phoneNumber : ""
            onNumberWritten: if (control.settingsItem) control.settingsItem.phoneNumber = typed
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
