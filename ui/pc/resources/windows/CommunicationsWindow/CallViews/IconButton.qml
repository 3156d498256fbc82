import QtQuick 2.5
import Kelvane 2.0

// A small glyph button of the call views with its tool tip on hover.
Rectangle {
    id: button
    property alias glyph: label.text
    property string toolTip: ""
    property bool active: false
    signal clicked()
    width: 32
    height: 28
    radius: 3
    color: active || mouse.pressed ? vorqStyle.mediumDivider : "transparent"
    opacity: enabled ? 1.0 : 0.4
    Text {
        id: label
        anchors.centerIn: parent
        color: vorqStyle.darkText
        textFormat: Text.PlainText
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
