import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A 32 x 32 image button of the card's footer with its tool tip.
K.Button {
    id: button
    property string tip
    width: 32
    height: 32
    onHoveredChanged: {
        if (hovered) toolTip.showToolTip(tip)
        else toolTip.hideToolTip()
    }
    ToolTip { id: toolTip }
}
