import QtQuick 2.5

// While the watched item is visible, Alt going down takes the focus from a
// list of items (when configured), and Alt going up gives it back 10 ms
// later to the item that had it.
Item {
    id: handler
    property Item watchedItem
    property var items: []
    property bool takeFocus: true
    property Item focusedItem: null
    readonly property bool altPressed: typeof rootWindow !== "undefined" ? rootWindow.altPressed : false

    onAltPressedChanged: {
        if (!watchedItem || !watchedItem.visible) return
        if (altPressed) {
            focusedItem = null
            for (var i = 0; i < items.length; ++i)
                if (items[i] && items[i].activeFocus) focusedItem = items[i]
            if (focusedItem && takeFocus) focusedItem.focus = false
        } else if (focusedItem) {
            giveBack.restart()
        }
    }
    Timer {
        id: giveBack
        interval: 10
        onTriggered: {
            if (handler.focusedItem) handler.focusedItem.forceActiveFocus()
            handler.focusedItem = null
        }
    }
}
