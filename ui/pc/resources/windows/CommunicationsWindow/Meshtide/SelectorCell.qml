import QtQuick 2.5

// What every cell of the share selector does with the pointer: a rest of
// 700 ms shows the tool tip of its object, leaving or clicking hides it.
Item {
    id: cell
    property var scrapingObject
    property bool selectable: true
    signal selected()

    Timer {
        id: restTimer
        objectName: "restTimer"
        interval: 700
        onTriggered: rootWindow.showTooltip(cell.scrapingObject)
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: restTimer.restart()
        onExited: {
            restTimer.stop()
            rootWindow.hideTooltip()
        }
        onClicked: {
            restTimer.stop()
            rootWindow.hideTooltip()
            if (cell.selectable)
                cell.selected()
            else
                rootWindow.showTooltip(cell.scrapingObject)
        }
    }
}
