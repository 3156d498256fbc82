import QtQuick 2.5
import Kelvane 2.0
import "SettingsTypes.js" as Types

// A column of item controls, one per item chosen by its type, with the error
// label of its own item below them and a busy indicator over them while that
// item waits. A section shows its items in one; Column and SwitchWithColumn
// items show their children in one.
Item {
    id: settingsColumn
    // The item whose children are shown; null for a section's column.
    property QtObject settingsItem
    property var items: settingsItem ? settingsItem.childItems : []
    property int spacing: 10
    property bool busyIndicatorEnabled: true
    readonly property int count: repeater.count
    enabled: !settingsItem || settingsItem.enabled
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: parent.width
        spacing: settingsColumn.spacing
        Repeater {
            id: repeater
            model: settingsColumn.items
            delegate: Loader {
                property QtObject settingsItem: modelData
                readonly property int margin: Types.focusMargin(modelData.type)
                x: -margin
                width: content.width + 2 * margin
                source: {
                    var file = Types.fileForType(modelData.type)
                    if (file === "") console.log("no file for type: " + modelData.type)
                    return file
                }
                onLoaded: {
                    item.settingsItem = modelData
                    // A nested column keeps the outer spacing.
                    if (modelData.type === SettingsItemType.Column) item.spacing = settingsColumn.spacing
                }
            }
        }
        SettingsErrorLabel {
            width: parent.width
            settingsItem: settingsColumn.settingsItem
        }
    }
    SettingsBusyIndicator {
        anchors.fill: parent
        running: settingsColumn.busyIndicatorEnabled && settingsColumn.settingsItem !== null
                 && settingsColumn.settingsItem.waiting && repeater.count > 0
    }
}
