import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4

// A check box with its item's description; it follows its container's
// enabled state only.
Controls.CheckBox {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    text: settingsItem ? settingsItem.description : ""
    onCheckedChanged: if (settingsItem) settingsItem.on = checked
    style: CheckBoxStyle {
        indicator: Rectangle {
            implicitWidth: 14
            implicitHeight: 14
            border.width: control.activeFocus ? 2 : 1
            border.color: control.checked ? vorqStyle.settingsCheckboxOn : vorqStyle.settingsCheckboxOff
            color: control.checked ? vorqStyle.settingsCheckboxOn : vorqStyle.whiteBackground
            Text {
                anchors.centerIn: parent
                visible: control.checked
                text: "\u2713"
                color: vorqStyle.settingsCheckboxCheck
                font.pixelSize: 11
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
