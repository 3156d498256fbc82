import QtQuick 2.5
import Kelvane 2.0

// The configured web banner. Its links open outside the program; a failed
// load offers a retry.
Item {
    id: banner
    objectName: "banner"
    readonly property alias view: view
    readonly property alias loaded: view.loaded
    readonly property alias failed: view.failed

    function reload() {
        view.failed = false
        if (configXml.loginTokenRequired) {
            configXml.fetchToken()
            return
        }
        view.url = ""
        view.url = configXml.bannerUrl
    }

    OutwardWebView {
        id: view
        objectName: "bannerView"
        anchors.fill: parent
        visible: loaded && !failed
        url: configXml.bannerUrl
    }
    Text {
        objectName: "bannerFailure"
        anchors.centerIn: parent
        width: parent.width - 10
        visible: banner.failed
        text: qsTr("Failed to load banner, click here to refresh") + languageChangeProperty
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: banner.reload()
        }
    }
}
