import QtQuick 2.5
import Kelvane 2.0

// A small image button of the call views with its tool tip on hover and on
// keyboard focus; Tab reaches it, Space or Return presses it.
Rectangle {
    id: button
    property alias image: picture.source
    property string toolTip: ""
    property bool active: false
    signal clicked()
    width: 32
    height: 28
    radius: 3
    color: active || mouse.pressed ? vorqStyle.mediumDivider : "transparent"
    border.width: activeFocus ? 1 : 0
    border.color: vorqStyle.darkText
    opacity: enabled ? 1.0 : 0.4
    activeFocusOnTab: visible && enabled
    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Image {
        id: picture
        objectName: "buttonImage"
        anchors.centerIn: parent
        sourceSize: Qt.size(16, 16)
    }
    function press() { if (enabled) clicked() }
    Keys.onSpacePressed: press()
    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()
    onActiveFocusChanged: {
        if (activeFocus && toolTip !== "") tip.showToolTip(toolTip)
        else if (!mouse.containsMouse) tip.hideToolTip()
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
        onContainsMouseChanged: {
            if (containsMouse && button.toolTip !== "") tip.showToolTip(button.toolTip)
            else tip.hideToolTip()
        }
    }
    ToolTip { id: tip }
}
