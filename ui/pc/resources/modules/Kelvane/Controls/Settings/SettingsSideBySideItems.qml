import QtQuick 2.5
import "SettingsTypes.js" as Types

// The item's children in one row, each taking its width ratio of an equal
// share; with the item's caption above and its error label below.
Item {
    id: control
    property QtObject settingsItem
    readonly property int spacing: 5
    enabled: settingsItem ? settingsItem.enabled : false
    implicitWidth: 300
    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: parent.width
        spacing: 3
        Text {
            width: parent.width
            visible: text !== ""
            text: control.settingsItem ? control.settingsItem.description : ""
            wrapMode: Text.Wrap
            color: vorqStyle.settingsFeatureText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
        }
        Row {
            id: row
            spacing: control.spacing
            Repeater {
                id: cells
                model: control.settingsItem ? control.settingsItem.childItems : []
                delegate: Loader {
                    width: modelData.widthRatio * (content.width - control.spacing * (cells.count - 1))
                           / Math.max(1, cells.count)
                    source: Types.drawnInRow(modelData.type) ? Types.fileForType(modelData.type) : ""
                    onLoaded: item.settingsItem = modelData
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
}
