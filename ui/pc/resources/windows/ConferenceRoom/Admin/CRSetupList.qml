import QtQuick 2.7
import Kelvane 2.0

// A list to choose one row from, the chosen one checked; a click, Return or
// Enter chooses, Up and Down move.
ListView {
    id: list
    property int checkedIndex: -1
    // The text of a row of the model.
    property var rowText: function (row) { return "" }
    signal chosen(int index)
    width: sizeHelper.getSize(SizeHelper.ContentWidth) / 2
    height: Math.min(contentHeight, sizeHelper.getSize(SizeHelper.TextAreaHeight) * 2)
    clip: true
    focus: true
    keyNavigationEnabled: true
    Keys.onReturnPressed: chosen(currentIndex)
    Keys.onEnterPressed: chosen(currentIndex)
    delegate: Rectangle {
        objectName: "setupListRow"
        readonly property string text: (index === list.checkedIndex ? "\u2713 " : "") + list.rowText(model)
        width: list.width
        height: sizeHelper.getSize(SizeHelper.ButtonHeight)
        color: index === list.currentIndex ? vorqStyle.conferenceRoomButtonNormal : "transparent"
        Text {
            objectName: "setupListRowText"
            anchors.verticalCenter: parent.verticalCenter
            x: sizeHelper.getSize(SizeHelper.SmallMargin)
            textFormat: Text.PlainText
            text: parent.text
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                list.currentIndex = index
                list.chosen(index)
            }
        }
    }
}
