import QtQuick 2.5
import Kelvane 2.0

// The session's error text in the content area.
Item {
    Text {
        objectName: "sessionErrorText"
        anchors.centerIn: parent
        width: Math.min(parent.width, sizeHelper.getSize(SizeHelper.ContentWidth))
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: rootWindow.sessionError
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
    }
}
