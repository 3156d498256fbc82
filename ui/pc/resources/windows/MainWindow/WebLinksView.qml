import QtQuick 2.5
import Kelvane 2.0

// The web links' page: the address the web-link helper resolved.
Item {
    Text {
        objectName: "webLinksAddress"
        anchors.centerIn: parent
        text: webButtonUiHelper ? webButtonUiHelper.url : ""
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
}
