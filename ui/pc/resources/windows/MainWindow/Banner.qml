import QtQuick 2.5
import QtWebEngine 1.5
import Kelvane 2.0

// The configured web banner. Its links open outside the program; a failed
// load offers a retry.
Item {
    id: banner
    objectName: "banner"
    readonly property alias view: view
    property bool loaded: false
    property bool failed: false

    function reload() {
        failed = false
        if (configXml.loginTokenRequired) {
            configXml.fetchToken()
            return
        }
        view.url = ""
        view.url = configXml.bannerUrl
    }

    WebEngineView {
        id: view
        objectName: "bannerView"
        anchors.fill: parent
        visible: banner.loaded && !banner.failed
        url: configXml.bannerUrl
        onLoadingChanged: {
            if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
                banner.loaded = true
                banner.failed = false
            } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
                banner.failed = true
            }
        }
        onNavigationRequested: {
            if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation) {
                request.action = WebEngineNavigationRequest.IgnoreRequest
                qmlHelper.openInBrowser(request.url)
            }
        }
        onNewViewRequested: qmlHelper.openInBrowser(request.requestedUrl)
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
