import QtQuick 2.5
import Kelvane 2.0

// The error text of an item in the error colour, and the "Reset" link when
// the item offers one.
Column {
    id: label
    property QtObject settingsItem
    property int settingsTextId: settingsItem ? settingsItem.textId : -1
    readonly property string text: settingsItem ? settingsItem.errorText : ""
    visible: text !== ""
    spacing: 2

    Text {
        objectName: "errorText"
        width: parent.width
        text: label.text
        wrapMode: Text.Wrap
        color: vorqStyle.settingsErrorText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 10
    }
    Text {
        objectName: "errorResetLink"
        visible: label.text !== "" && label.settingsItem !== null && label.settingsItem.useErrorResetLink
        text: qsTr("Reset")
        font.family: vorqStyle.fontFamily
        font.pixelSize: 10
        font.underline: true
        color: vorqStyle.settingsErrorText
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: label.settingsItem.errorResetLinkClicked()
        }
    }
}
