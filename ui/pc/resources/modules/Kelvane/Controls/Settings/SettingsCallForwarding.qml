import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// One kind of call forwarding: whether it is on, the number calls go to,
// and for the kind that waits for an answer after how many rings.
Item {
    id: control
    property QtObject settingsItem
    readonly property bool active: settingsItem !== null && settingsItem.active === true
    readonly property bool useRings: settingsItem !== null && settingsItem.useNumberOfRings === true
    enabled: settingsItem ? settingsItem.enabled : false
    onSettingsItemChanged: rings.selectValue()
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    KS.ControlStyles { id: styles }
    Column {
        id: content
        width: parent.width
        spacing: 5
        Row {
            width: parent.width
            spacing: 8
            Controls.CheckBox {
                id: box
                objectName: "activeCheckBox"
                property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
                width: parent.width * 0.4
                anchors.verticalCenter: parent.verticalCenter
                text: control.settingsItem ? control.settingsItem.description : ""
                onClicked: {
                    if (control.settingsItem) control.settingsItem.active = checked
                    number.forceActiveFocus()
                }
                style: SettingsCheckBoxStyle {}
                Binding {
                    target: box
                    property: "checked"
                    value: control.active
                }
            }
            Controls.TextField {
                id: number
                objectName: "numberField"
                property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
                width: parent.width * 0.6 - parent.spacing
                placeholderText: qsTr("Set number")
                validator: RegExpValidator {
                    regExp: control.settingsItem && control.settingsItem.validatorRegExp
                            ? control.settingsItem.validatorRegExp : /.*/
                }
                style: styles.textFieldStyle
                onEditingFinished: {
                    if (!control.settingsItem) return
                    control.settingsItem.forwardToPhoneNumber = text
                    if (text === "") control.settingsItem.active = false
                }
                Binding {
                    target: number
                    property: "text"
                    value: control.settingsItem && control.settingsItem.forwardToPhoneNumber !== undefined
                           ? control.settingsItem.forwardToPhoneNumber : ""
                }
            }
        }
        Row {
            objectName: "ringsRow"
            visible: control.useRings
            width: parent.width
            Text {
                width: parent.width * 0.75
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Number of rings before forwarding")
                wrapMode: Text.Wrap
                color: vorqStyle.settingsFeatureText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
            Controls.ComboBox {
                id: rings
                objectName: "ringsComboBox"
                property int settingsTextId: control.settingsItem ? control.settingsItem.textId : -1
                width: parent.width * 0.25
                height: 24
                model: {
                    var values = ["0"]
                    for (var i = 2; i <= 20; ++i) values.push(String(i))
                    return values
                }
                style: styles.settingsComboBoxStyle
                function selectValue() {
                    var item = control.settingsItem
                    currentIndex = find(item && item.numberOfRings !== undefined ? item.numberOfRings : "")
                }
                onActivated: if (control.settingsItem) control.settingsItem.numberOfRings = textAt(index)
                onCountChanged: selectValue()
                Component.onCompleted: selectValue()
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    onWheel: wheel.accepted = true
                }
            }
        }
        SettingsErrorLabel {
            width: parent.width
            settingsItem: control.settingsItem
        }
    }
    SettingsBusyIndicator {
        anchors.fill: parent
        running: control.settingsItem ? control.settingsItem.waiting : false
    }
    Connections {
        target: control.settingsItem
        ignoreUnknownSignals: true
        function onNumberOfRingsChanged() { rings.selectValue() }
        function onActivated() { box.forceActiveFocus() }
    }
}
