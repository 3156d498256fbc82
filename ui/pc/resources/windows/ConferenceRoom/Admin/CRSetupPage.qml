import QtQuick 2.5
import Kelvane 2.0

// A later page of the wizard: its content above the page buttons.
Item {
    id: page
    default property alias content: body.data
    property alias buttons: pageButtons
    Column {
        id: body
        x: sizeHelper.getSize(SizeHelper.Margin)
        y: sizeHelper.getSize(SizeHelper.Margin)
        width: parent.width - 2 * x
        spacing: sizeHelper.getSize(SizeHelper.Margin) / 2
    }
    CRSetupPageButtons {
        id: pageButtons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: sizeHelper.getSize(SizeHelper.Margin)
    }
}
