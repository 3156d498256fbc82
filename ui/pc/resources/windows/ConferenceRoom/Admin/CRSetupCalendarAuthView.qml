import QtQuick 2.9
import QtWebEngine 1.8

// Google's sign-in page of the calendar handler; every page title it loads
// goes to the handler, which says when the sign-in succeeded.
Item {
    id: auth
    objectName: "CRSetupCalendarAuthView"
    readonly property QtObject handler: rootWindow.calendarManager ? rootWindow.calendarManager.oauth2Handler : null

    Connections {
        target: auth.handler
        function onAuthenticationSucceeded() { rootWindow.nextClicked() }
    }
    WebEngineView {
        id: web
        objectName: "calendarAuthWebView"
        anchors.fill: parent
        url: auth.handler ? auth.handler.url : ""
        onLoadingChanged: {
            if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
                if (auth.handler) auth.handler.onPageLoaded(title)
            } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
                console.log("url LoadFailedStatus: " + loadRequest.url)
            }
        }
    }
    Shortcut { sequences: [StandardKey.Copy]; onActivated: web.triggerWebAction(WebEngineView.Copy) }
    Shortcut { sequences: [StandardKey.Cut]; onActivated: web.triggerWebAction(WebEngineView.Cut) }
    Shortcut { sequences: [StandardKey.Paste]; onActivated: web.triggerWebAction(WebEngineView.Paste) }
    Shortcut { sequences: [StandardKey.SelectAll]; onActivated: web.triggerWebAction(WebEngineView.SelectAll) }
    Shortcut { sequences: [StandardKey.Undo]; onActivated: web.triggerWebAction(WebEngineView.Undo) }
    Shortcut { sequences: [StandardKey.Redo]; onActivated: web.triggerWebAction(WebEngineView.Redo) }
}
