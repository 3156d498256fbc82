import QtQuick 2.5
import Kelvane 2.0

// A page's text, wrapped to the page.
Text {
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    color: vorqStyle.conferenceRoomWhiteText
    font.family: vorqStyle.fontFamily
    font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
}
