import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A toast's text button with its tool tip.
K.TextButton {
    id: button
    property string toolTip
    onHoveredChanged: {
        if (hovered && toolTip !== "") tip.showToolTip(toolTip)
        else tip.hideToolTip()
    }
    ToolTip { id: tip }
}
