import QtQuick 2.5

// The item's description as read-only text the user may select; it never
// takes the focus.
TextEdit {
    property QtObject settingsItem
    text: settingsItem ? settingsItem.description : ""
    visible: text !== ""
    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    color: vorqStyle.settingsDescriptionText
    font.family: vorqStyle.fontFamily
    font.pixelSize: 11
}
