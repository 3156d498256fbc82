import QtQuick 2.5

// The item's level (0 to 32768) as bars 3 pixels wide every 5 pixels, with
// its description as the label.
Column {
    id: control
    property QtObject settingsItem
    readonly property int maximum: 32768
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    spacing: 3

    Text {
        width: parent.width
        visible: text !== ""
        text: control.settingsItem ? control.settingsItem.description : ""
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Item {
        id: bars
        objectName: "levelBars"
        width: parent.width
        height: 12
        readonly property int count: Math.max(0, Math.floor((width + 2) / 5))
        readonly property int lit: control.settingsItem
                                   ? Math.round(count * Math.min(control.settingsItem.level, control.maximum) / control.maximum)
                                   : 0
        Repeater {
            model: bars.count
            Rectangle {
                x: index * 5
                width: 3
                height: bars.height
                color: index < bars.lit ? vorqStyle.settingsSwitchIndicatorOn : vorqStyle.settingsSwitchLineOff
            }
        }
    }
}
