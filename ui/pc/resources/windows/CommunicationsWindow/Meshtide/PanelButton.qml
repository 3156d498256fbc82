import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A 30 x 30 button of the share control panel with its tool tip.
K.Button {
    property string toolTipText
    width: 30
    height: 30
    activeColor: vorqStyle.activeBackground
    hoverColor: vorqStyle.hoverButton
    onHoveredChanged: {
        if (hovered) toolTip.showToolTip(toolTipText)
        else toolTip.hideToolTip()
    }
    ToolTip { id: toolTip; objectName: "panelToolTip" }
}
