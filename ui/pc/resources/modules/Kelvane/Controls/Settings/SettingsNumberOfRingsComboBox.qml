import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// How many rings: a label on three quarters of the width, the list on the
// rest; the entries are fixed and one ring is not among them.
Row {
    id: control
    property QtObject settingsItem
    onSettingsItemChanged: list.selectValue()
    enabled: settingsItem ? settingsItem.enabled : false

    KS.ControlStyles { id: styles }
    Text {
        width: control.width * 0.75
        anchors.verticalCenter: parent.verticalCenter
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
        width: control.width * 0.25
        model: {
            var rings = ["0"]
            for (var i = 2; i <= 20; ++i) rings.push(String(i))
            return rings
        }
        height: 24
        style: styles.settingsComboBoxStyle
        function selectValue() {
            currentIndex = find(control.settingsItem ? control.settingsItem.value : "")
        }
        onActivated: if (control.settingsItem) control.settingsItem.value = textAt(index)
        onCountChanged: selectValue()
        Component.onCompleted: selectValue()
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel.accepted = true
        }
    }
    Connections {
        target: control.settingsItem
        function onValueChanged() { list.selectValue() }
        function onActivated() { list.forceActiveFocus() }
    }
}
