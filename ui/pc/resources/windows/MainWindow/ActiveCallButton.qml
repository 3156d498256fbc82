import QtQuick 2.5
import Kelvane 2.0

// A small button of an active call: its image when the resources have one,
// else a glyph; pressed shows a held state; the tool tip on hover.
Rectangle {
    id: button
    property string label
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
    readonly property string imageSource: imageBase !== "" && qmlHelper.checkResource(imageBase + "_normal.png")
                                          ? imageBase + "_normal.png" : ""
    Image {
        anchors.centerIn: parent
        source: button.imageSource
        visible: source !== ""
    }
    Text {
        anchors.centerIn: parent
        visible: button.imageSource === ""
        text: button.label
        color: vorqStyle.darkText
        font.pixelSize: 13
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
