import QtQuick 2.5
import "../Indicators"

// An image button: its images are named from a base, a state suffix and an
// extension; a state image that does not exist falls back to a plainer one.
Item {
    id: button
    property string imageBase
    property string imageExtension: "png"
    property bool active: false
    property color hoverColor: "transparent"
    property color activeColor: "transparent"
    property bool showActiveIndicator: false
    property alias hovered: mouse.containsMouse
    property alias pressed: mouse.pressed
    readonly property string stateSuffix: active ? (hovered ? "_active_hover" : "_active")
                                                 : pressed ? "_pressed" : hovered ? "_hover" : "_normal"
    readonly property string imageSource: imageFor(stateSuffix)
    signal clicked()
    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    opacity: enabled ? 1.0 : 0.4

    // Each state's plainer neighbour, down to "_normal".
    function fallbackOf(suffix) {
        if (suffix === "_active_hover") return "_active"
        if (suffix === "_active" || suffix === "_hover") return "_normal"
        if (suffix === "_pressed") return "_hover"
        return ""
    }
    function imageFor(suffix) {
        if (imageBase === "") return ""
        var wanted = suffix
        while (wanted !== "") {
            var name = imageBase + wanted + "." + imageExtension
            if (qmlHelper.checkResource(name)) return name
            wanted = fallbackOf(wanted)
        }
        return imageBase + "_normal." + imageExtension
    }

    Rectangle {
        anchors.fill: parent
        color: button.active ? button.activeColor : button.hovered ? button.hoverColor : "transparent"
    }
    Image {
        id: image
        objectName: "buttonImage"
        anchors.centerIn: parent
        source: button.imageSource
    }
    ActiveIndicator { visible: button.showActiveIndicator && button.active }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
