import QtQuick 2.5

// The frame of a call debug page: the last error on top, F5 reloads, the
// boxes in a grid as wide as the page allows.
Rectangle {
    id: page
    default property alias boxes: grid.data
    width: 400
    height: 600
    color: "white"
    focus: true
    Keys.onPressed: {
        if (event.key === Qt.Key_F5 && debugInfo) {
            debugInfo.init()
            event.accepted = true
        }
    }
    Text {
        id: lastError
        objectName: "lastError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 5
        wrapMode: Text.Wrap
        color: "red"
        text: debugInfo && debugInfo.lastError ? debugInfo.lastError : ""
    }
    Flickable {
        anchors.top: lastError.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 5
        contentHeight: grid.height
        clip: true
        Grid {
            id: grid
            objectName: "debugGrid"
            columns: Math.floor(page.width / 400) + 1
            spacing: 10
        }
    }
}
