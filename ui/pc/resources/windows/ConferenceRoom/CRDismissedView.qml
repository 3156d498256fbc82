import QtQuick 2.5
import Kelvane 2.0

// Told when a moderator dismissed the room from its meeting.
Column {
    objectName: "CRDismissedView"
    readonly property QtObject controller: rootWindow.commsSessionController
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
    Text {
        objectName: "dismissedHeading"
        text: qsTr("YOU HAVE BEEN DISMISSED") + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
        font.bold: true
    }
    Text {
        objectName: "dismissedBy"
        textFormat: Text.PlainText
        text: qsTr("by %1").arg(controller ? controller.dismissedBy : "") + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
    }
}
