import QtQuick 2.5

// A thin bar centred at the bottom of its parent; shown by whoever marks an
// active entry.
Rectangle {
    width: 18
    height: 2
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    color: vorqStyle.activeIndicator
    visible: false
}
