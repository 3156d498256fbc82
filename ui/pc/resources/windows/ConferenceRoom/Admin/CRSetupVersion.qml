import QtQuick 2.5
import Kelvane 2.0

Text {
    objectName: "setupVersion"
    text: qsTr("Version %1").arg(Qt.application.version) + rootWindow.languageChangeProperty
    color: vorqStyle.conferenceRoomWhiteText
    opacity: 0.6
    font.family: vorqStyle.fontFamily
    font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
}
