import QtQuick 2.5

// A dark cover over a page, with an optional busy animation.
Rectangle {
    id: shadow
    objectName: "shadowingActivity"
    property bool busy: false
    color: "black"
    opacity: 0.75
    // The whole page: an inset would leave an undimmed frame around it.
    anchors.fill: parent
    // Takes the clicks meant for the page below.
    MouseArea { anchors.fill: parent }
    AnimatedImage {
        anchors.centerIn: parent
        width: 20
        height: 6
        visible: shadow.busy
        playing: visible
        source: shadow.busy ? "qrc:/loading_icon.gif" : ""
    }
}
