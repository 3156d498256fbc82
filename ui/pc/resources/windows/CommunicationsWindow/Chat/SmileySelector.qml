import QtQuick 2.5

// The smileys to pick from, fading in above the input.
Rectangle {
    id: selector
    property bool open: false
    property var smileys: null
    signal chosen(string text)

    width: 6 * 28 + 8
    height: Math.max(28, grid.height) + 8
    radius: 3
    color: vorqStyle.whiteBackground
    border.color: vorqStyle.mediumDivider
    visible: open
    opacity: open ? 1.0 : 0.0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Grid {
        id: grid
        x: 4
        y: 4
        columns: 6
        Repeater {
            model: selector.smileys
            delegate: Rectangle {
                id: smiley
                objectName: "smileyItem"
                readonly property string smileyText: model.display
                width: 28
                height: 28
                color: hover.containsMouse ? vorqStyle.mediumDivider : "transparent"
                function choose() { selector.chosen(smileyText) }
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: smiley.smileyText.split(" ")[0]
                    color: vorqStyle.darkText
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: smiley.choose()
                }
            }
        }
    }
}
