import QtQuick 2.5
import Kelvane.Controls 2.0 as K

// A 30 x 30 button of the share control panel with its tool tip text.
K.Button {
    property string toolTipText
    width: 30
    height: 30
    activeColor: vorqStyle.activeBackground
    hoverColor: vorqStyle.hoverButton
}
