import QtQuick 2.5
import Kelvane 2.0

// The item's description as an underlined link; a click is the item's
// clicked().
FocusScope {
    id: control
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    readonly property int focusMargin: 4
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    implicitWidth: link.implicitWidth + 2 * focusMargin
    implicitHeight: link.implicitHeight + 2 * focusMargin
    activeFocusOnTab: true
    Keys.onReturnPressed: settingsItem.clicked()
    Keys.onSpacePressed: settingsItem.clicked()

    Rectangle {
        anchors.fill: parent
        visible: control.activeFocus
        color: "transparent"
        border.width: 1
        border.color: vorqStyle.settingsHeaderText
    }
    Text {
        id: link
        x: control.focusMargin
        y: control.focusMargin
        width: Math.min(implicitWidth, control.width - 2 * control.focusMargin)
        text: control.settingsItem ? control.settingsItem.description : ""
        wrapMode: Text.Wrap
        font.underline: true
        font.family: vorqStyle.fontFamily
        font.pixelSize: control.settingsItem && control.settingsItem.textId
                        === SettingsItemTextId.HighlightCallServicesLinkText ? 11 : 10
        color: vorqStyle.settingsHeaderText
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: control.settingsItem.clicked()
        }
    }
    Connections {
        target: control.settingsItem
        function onActivated() { control.forceActiveFocus() }
    }
}
