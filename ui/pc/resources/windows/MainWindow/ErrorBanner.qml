import QtQuick 2.5
import Kelvane 2.0

// The rows of the error model, 20 high each, over the whole width.
Rectangle {
    id: banner
    color: vorqStyle.errorBgColor
    clip: true
    visible: height > 0
    Column {
        anchors.fill: parent
        Repeater {
            model: errorInfoModel
            delegate: Item {
                objectName: "errorRow"
                width: banner.width
                height: 20
                Text {
                    objectName: "errorText"
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.right: ignore.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.display !== undefined ? model.display : ""
                    elide: Text.ElideRight
                    color: vorqStyle.errorText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 11
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: errorInfoModel.showExtendedInfo(index)
                }
                Text {
                    id: ignore
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: model.allowIgnore === true
                    text: "x"
                    color: vorqStyle.errorText
                    MouseArea {
                        anchors.fill: parent
                        onClicked: errorInfoModel.infoIgnored(index)
                    }
                }
            }
        }
    }
}
