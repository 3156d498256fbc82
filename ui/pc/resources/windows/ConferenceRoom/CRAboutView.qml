import QtQuick 2.5
import Kelvane 2.0

// What the appliance is, and its version.
Column {
    objectName: "aboutView"
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
    Text {
        objectName: "aboutText"
        width: sizeHelper.getSize(SizeHelper.ContentWidth)
        wrapMode: Text.WordWrap
        text: qsTr("Pondrel turns this computer into a meeting room: join the room's meetings, search for rooms to join and dial numbers from here.")
              + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
    Text {
        objectName: "versionText"
        text: qsTr("Version %1").arg(rootWindow.appVersion) + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
    }
}
