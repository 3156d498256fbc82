import QtQuick 2.5
import Kelvane 2.0

// A small button of an active call: its drawn image; pressed shows a held
// state; the tool tip on hover.
Rectangle {
    id: button
    property string imageBase
    property string toolTipText
    property bool pressed: false
    signal clicked()
    width: 26
    height: 26
    radius: 3
    opacity: enabled ? 1.0 : 0.4
    color: pressed ? vorqStyle.bottomBarActiveButtonBackground
                   : mouse.containsMouse ? vorqStyle.bottomBarHoverButtonBackground : "transparent"
    Image {
        objectName: "buttonImage"
        anchors.centerIn: parent
        source: button.imageBase !== "" ? button.imageBase + "_normal.png" : ""
    }
    ToolTip { id: tip }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        onContainsMouseChanged: containsMouse && button.toolTipText !== "" ? tip.showToolTip(button.toolTipText) : tip.hideToolTip()
    }
}
