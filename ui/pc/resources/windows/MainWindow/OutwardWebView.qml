import QtQuick 2.5
import QtWebEngine 1.5
import Kelvane 2.0

// A web view of the page's own address whose clicked links and new windows
// open in the browser (which takes http and https only), with the outcome
// of its last load.
WebEngineView {
    id: view
    property bool loaded: false
    property bool failed: false

    onLoadingChanged: {
        if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
            loaded = true
            failed = false
        } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
            failed = true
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
