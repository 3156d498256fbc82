import QtQuick 2.5

// An image check box with a label.
Item {
    id: box
    property bool checked: false
    property alias text: label.text
    // Without images the box is drawn.
    property string imageBase
    signal toggled(bool checked)
    implicitWidth: image.width + 6 + label.implicitWidth
    implicitHeight: Math.max(image.height, label.implicitHeight)
    opacity: enabled ? 1.0 : 0.4

    Rectangle {
        id: image
        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter
        border.width: 1
        border.color: vorqStyle.mediumDivider
        color: box.checked && box.imageBase === "" ? vorqStyle.settingsCheckboxOn : vorqStyle.whiteBackground
        // Drawn boxes show a tick when checked.
        Item {
            objectName: "tick"
            anchors.fill: parent
            visible: box.checked && box.imageBase === ""
            Rectangle {
                x: 2; y: 7.5; width: 5; height: 2; radius: 1
                rotation: 45
                antialiasing: true
                color: vorqStyle.whiteText
            }
            Rectangle {
                x: 4.25; y: 6; width: 8.5; height: 2; radius: 1
                rotation: -50
                antialiasing: true
                color: vorqStyle.whiteText
            }
        }
        Image {
            anchors.fill: parent
            visible: box.imageBase !== ""
            source: box.imageBase === "" ? "" : box.imageBase + (box.checked ? "_on.png" : "_off.png")
        }
    }
    Text {
        id: label
        anchors.left: image.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        font.family: vorqStyle.fontFamily
        color: vorqStyle.darkText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            box.checked = !box.checked
            box.toggled(box.checked)
        }
    }
}
