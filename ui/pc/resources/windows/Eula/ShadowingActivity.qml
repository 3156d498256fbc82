import QtQuick 2.5

// A dark cover over a page, with an optional busy animation.
Rectangle {
    id: shadow
    objectName: "shadowingActivity"
    property bool busy: false
    color: "black"
    opacity: 0.75
    radius: 14
    anchors.fill: parent
    anchors.leftMargin: 8
    anchors.rightMargin: 8
    anchors.topMargin: 30
    anchors.bottomMargin: 17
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
