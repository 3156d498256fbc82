import QtQuick 2.0

// The tool tip's text on a dark, slightly see-through plate that is 10
// pixels wider and 4 pixels higher than the text.
Item {
    id: root
    property string tipText: text
    width: label.width + 10
    height: label.height + 4

    Rectangle {
        anchors.fill: parent
        color: vorqStyle.blackBackground
        opacity: 0.8
    }
    Text {
        id: label
        objectName: "toolTipText"
        anchors.centerIn: parent
        text: root.tipText
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: vorqStyle.whiteText
    }
}
