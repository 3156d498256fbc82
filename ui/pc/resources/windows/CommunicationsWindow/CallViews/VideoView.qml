import QtQuick 2.5
import Kelvane 2.0

// The remote video filling the view and the own preview in its
// bottom-right corner. The frame hands both items to the call.
Rectangle {
    id: view
    objectName: "videoView"
    property alias remoteVideo: remote
    property alias ownVideo: own
    property bool notificationShown: false
    signal fullScreenToggleRequested()
    color: "black"

    Video {
        id: remote
        objectName: "remoteVideo"
        anchors.fill: parent
    }
    // The preview's frame, seen before its first picture.
    Rectangle {
        anchors.fill: own
        visible: own.visible
        color: "#202020"
        border.width: 1
        border.color: vorqStyle.mediumDivider
    }
    Video {
        id: own
        objectName: "ownVideo"
        readonly property real aspect: videoAspectRatio > 0 ? videoAspectRatio : 4 / 3
        readonly property bool widthBound: view.width / 4 / aspect <= view.height / 4
        width: widthBound ? view.width / 4 : view.height / 4 * aspect
        height: widthBound ? view.width / 4 / aspect : view.height / 4
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        visible: rootWindow.showOwnVideo
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (view.notificationShown) rootWindow.closeContactList()
        onDoubleClicked: view.fullScreenToggleRequested()
    }
}
