import QtQuick 2.5

// A switch and, while it is on, the item's children in a column below it.
Item {
    id: control
    property QtObject settingsItem
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: parent.width
        spacing: 5
        SettingsSwitch {
            width: parent.width
            settingsItem: control.settingsItem
            fontPixelSize: 12
        }
        Loader {
            objectName: "switchedColumn"
            x: 4
            width: parent.width - 8
            // Its own: a loader keeps the size of the column it let go,
            // which would leave a gap below the switch.
            height: item ? item.implicitHeight : 0
            active: control.settingsItem ? control.settingsItem.on : false
            sourceComponent: SettingsColumn {
                settingsItem: control.settingsItem
                spacing: 5
                busyIndicatorEnabled: false
            }
        }
    }
    SettingsBusyIndicator {
        anchors.fill: parent
        running: control.settingsItem ? control.settingsItem.waiting : false
    }
}
