import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4

// A button captioned with its item's description; a click is the item's
// clicked().
Controls.Button {
    id: button
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    property color buttonColor: vorqStyle.settingsButtonPrimary
    text: settingsItem ? settingsItem.description : ""
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    onClicked: if (settingsItem) settingsItem.clicked()
    style: ButtonStyle {
        background: Rectangle {
            implicitWidth: 100
            implicitHeight: 24
            radius: 3
            color: button.buttonColor
            border.width: button.activeFocus ? 2 : 0
            border.color: vorqStyle.settingsFeatureText
        }
        label: Text {
            text: button.text
            color: vorqStyle.whiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Connections {
        target: button.settingsItem
        function onActivated() { button.forceActiveFocus() }
    }
}
