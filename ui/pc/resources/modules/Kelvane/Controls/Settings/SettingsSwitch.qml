import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4

// A switch with its item's description as a wrapped label on the left;
// clicking the label toggles the switch too.
FocusScope {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    property int fontPixelSize: 11
    // The focus frame's room on either side.
    readonly property int focusMargin: 4
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    implicitWidth: 300
    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight) + 2 * focusMargin

    Text {
        id: label
        objectName: "switchLabel"
        anchors.left: parent.left
        anchors.leftMargin: control.focusMargin
        anchors.right: toggle.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: control.settingsItem ? control.settingsItem.description : ""
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: control.fontPixelSize
        MouseArea {
            anchors.fill: parent
            onClicked: {
                toggle.checked = !toggle.checked
                toggle.forceActiveFocus()
            }
        }
    }
    Controls.Switch {
        id: toggle
        objectName: "switch"
        property int settingsTextId: control.settingsTextId
        anchors.right: parent.right
        anchors.rightMargin: control.focusMargin
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        onCheckedChanged: if (control.settingsItem) control.settingsItem.on = checked
        style: SwitchStyle {
            groove: Rectangle {
                implicitWidth: 32
                implicitHeight: 12
                radius: 6
                color: control.settingsItem && control.settingsItem.on ? vorqStyle.settingsSwitchLineOn
                                                                        : vorqStyle.settingsSwitchLineOff
                border.width: toggle.activeFocus ? 1 : 0
                border.color: vorqStyle.settingsSwitchIndicatorOn
            }
            handle: Rectangle {
                implicitWidth: 16
                implicitHeight: 16
                radius: 8
                color: toggle.checked ? vorqStyle.settingsSwitchIndicatorOn
                                      : vorqStyle.settingsSwitchIndicatorOff
            }
        }
    }
    Binding {
        target: toggle
        property: "checked"
        value: control.settingsItem ? control.settingsItem.on : false
    }
    Connections {
        target: control.settingsItem
        function onActivated() { toggle.forceActiveFocus() }
    }
}
