import QtQuick 2.5
import Kelvane 2.0

// The set-up wizard: the navigation pane on the wizard's later pages, and
// the current page beside it.
Rectangle {
    id: setup
    objectName: "CRSetup"
    width: sizeHelper.getSize(SizeHelper.SetupWindowWidth)
    height: sizeHelper.getSize(SizeHelper.SetupWindowHeight)
    color: vorqStyle.conferenceRoomBackground
    readonly property var pageFiles: ["", "CRSetupSigninView.qml", "CRSetupEulaView.qml",
        "CRSetupConnectWithCalendarView.qml", "CRSetupCalendarAuthView.qml",
        "CRSetupCalendarSelectionView.qml", "CRSetupLanguageView.qml",
        "CRSetupSessionBehaviorView.qml", "CRSetupExitView.qml"]
    readonly property bool navigationShown: [3, 5, 6, 7, 8].indexOf(rootWindow.currentPage) >= 0

    CRSetupNavigation {
        id: navigation
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: setup.navigationShown ? parent.width / 4 : 0
        visible: setup.navigationShown
    }
    Loader {
        objectName: "setupPageLoader"
        anchors.left: navigation.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        focus: true
        source: setup.pageFiles[rootWindow.currentPage] || ""
    }
}
