import QtQuick 2.5

// The smileys to pick from, as their pictures, fading in above the input.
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
                // The picture a message shows for the code (the table's
                // order numbers the pictures).
                Image {
                    objectName: "smileyPicture"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    sourceSize: Qt.size(16, 16)
                    source: "qrc:/smileys/" + index + ".png"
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
