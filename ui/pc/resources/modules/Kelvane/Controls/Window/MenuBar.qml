import QtQuick 2.5

// The in-window menu bar: one title per menu of a native menu model; a title
// opens its menu. Alt shows the titles' mnemonics.
Rectangle {
    id: bar
    property QtObject menuModel
    property bool altPressed: false
    signal focusOut()
    height: menuModel && menuModel.count > 0 ? 22 : 0
    visible: height > 0
    color: vorqStyle.mediumBackground

    // The width that shows every title whole, known as soon as the titles
    // exist (the row lays them out only later).
    function wholeWidth() {
        var width = titles.anchors.leftMargin
        for (var i = 0; i < entries.count; ++i) {
            var entry = entries.itemAt(i)
            if (entry && entry.visible) width += entry.width
        }
        return Math.ceil(width)
    }

    // Only watched: every key goes on to the window's content (Tab too, which
    // moves the focus).
    Keys.onPressed: {
        if (event.key === Qt.Key_Alt) altPressed = true
        event.accepted = false
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_Alt) altPressed = false
        event.accepted = false
    }

    Row {
        id: titles
        anchors.left: parent.left
        anchors.leftMargin: 4
        height: parent.height
        Repeater {
            id: entries
            model: bar.menuModel
            delegate: Item {
                id: entry
                objectName: "menuTitle"
                property QtObject item: model.menuItem
                width: title.implicitWidth + 16
                height: titles.height
                visible: item ? item.visible : false
                Rectangle {
                    anchors.fill: parent
                    color: mouse.containsMouse ? vorqStyle.hoverBackground : "transparent"
                }
                Text {
                    id: title
                    anchors.centerIn: parent
                    text: entry.item ? entry.item.text.replace("&", "") : ""
                    font.underline: bar.altPressed
                    font.family: vorqStyle.fontFamily
                    color: vorqStyle.darkText
                }
                Menu { id: popup; menuItem: entry.item }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: popup.popup()
                }
            }
        }
    }
}
