import QtQuick 2.5
import Kelvane 2.0

// The session's error rows and, for a configuration that cannot work, the
// request to call the administrator.
Column {
    id: box
    property bool invalidConfiguration: false
    spacing: 4
    Text {
        objectName: "invalidConfigurationText"
        visible: box.invalidConfiguration
        width: box.width
        wrapMode: Text.WordWrap
        text: qsTr("Invalid configuration. Please contact your administrator.") + rootWindow.languageChangeProperty
        color: vorqStyle.errorText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
    }
    Repeater {
        model: rootWindow.errorInfoModel
        delegate: Text {
            objectName: "errorInfoRow"
            width: box.width
            wrapMode: Text.WordWrap
            text: model.display !== undefined ? model.display : ""
            color: vorqStyle.errorText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
    }
}
