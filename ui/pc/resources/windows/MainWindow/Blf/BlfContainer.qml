import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The monitored lines of the team telephony window, 26 pixels a row; at most
// ten and a half rows show before the list scrolls.
Rectangle {
    id: container
    objectName: "blfContainer"
    readonly property int rowHeight: 26
    property real minimumHeight: rowHeight
    width: 250
    height: minimumHeight
    color: vorqStyle.whiteBackground

    function itemCountChanged() {
        minimumHeight = rowHeight * Math.min(list.count, 10.5)
        rootWindow.resizeWindow()
    }

    Rectangle {
        objectName: "blfDivider"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: vorqStyle.mediumDivider
    }
    ListView {
        id: list
        objectName: "blfList"
        anchors.fill: parent
        anchors.leftMargin: 1
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        model: blfSelectionModel
        currentIndex: blfSelectionHandler.currentIndex
        onCurrentIndexChanged: if (blfSelectionHandler.currentIndex !== currentIndex)
                                   blfSelectionHandler.currentIndex = currentIndex
        delegate: BlfDelegate { width: list.width }
        Component.onCompleted: container.itemCountChanged()
        Keys.onReleased: {
            if (event.key === Qt.Key_Tab) rootWindow.moveSelection(false)
            else if (event.key === Qt.Key_Backtab) rootWindow.moveSelection(true)
            else return
            event.accepted = true
        }
    }
    K.ScrollBar { flickable: list }
}
