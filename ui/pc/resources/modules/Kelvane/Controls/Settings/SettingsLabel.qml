import QtQuick 2.5

// The item's description as wrapped text; hidden when empty.
Text {
    property QtObject settingsItem
    text: settingsItem ? settingsItem.description : ""
    visible: text !== ""
    wrapMode: Text.Wrap
    color: vorqStyle.settingsDescriptionText
    font.family: vorqStyle.fontFamily
    font.pixelSize: 11
}
