import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4

// A radio button with its item's description; a radio group puts it in its
// exclusive group.
Controls.RadioButton {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    text: settingsItem ? settingsItem.description : ""
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    onCheckedChanged: if (settingsItem) settingsItem.on = checked
    style: RadioButtonStyle {
        indicator: Rectangle {
            implicitWidth: 14
            implicitHeight: 14
            radius: 7
            border.width: control.activeFocus ? 2 : 1
            border.color: control.checked ? vorqStyle.settingsRadioButtonOn : vorqStyle.settingsRadioButtonOff
            Rectangle {
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                visible: control.checked
                color: vorqStyle.settingsRadioButtonOn
            }
        }
        label: Text {
            text: control.text
            wrapMode: Text.Wrap
            color: vorqStyle.settingsFeatureText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
        }
    }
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
