import QtQuick 2.5
import Kelvane 2.0

// The web link the user chose, shown in the window: the address the
// web-link helper resolved (no web view until there is one). Links clicked
// in it open in the browser; a page that does not load says so and loads
// again on a click.
Item {
    id: links
    readonly property string address: webButtonUiHelper ? webButtonUiHelper.url : ""
    readonly property Item view: page.item

    Loader {
        id: page
        anchors.fill: parent
        active: links.address !== ""
        sourceComponent: OutwardWebView {
            objectName: "webLinksWebView"
            visible: loaded && !failed
            url: links.address
        }
    }
    Text {
        objectName: "webLinksFailure"
        anchors.centerIn: parent
        width: parent.width - 10
        visible: links.view !== null && links.view.failed
        text: qsTr("Unable to load content") + languageChangeProperty
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: {
                links.view.failed = false
                links.view.reload()
            }
        }
    }
}
