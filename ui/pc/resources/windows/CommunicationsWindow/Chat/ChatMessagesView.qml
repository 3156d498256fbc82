import QtQuick 2.13
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The chat's messages, one section per day, held at the bottom while the
// user is there, with a text selection that runs across messages.
ListView {
    id: view
    property int lastVisibleDelay: 500
    property int recountDelay: 100
    property int dragScrollInterval: 100
    property bool lockedToBottom: true
    property bool contentChangePending: false
    // The timestamp of the lowest message in sight, reported later.
    property var lastVisibleDate: undefined
    signal acceptTransfer(QtObject transfer)

    model: messageModel
    interactive: false
    clip: true
    cacheBuffer: 10000
    boundsBehavior: Flickable.StopAtBounds

    section.property: "dateString"
    section.delegate: Text {
        objectName: "sectionHeader"
        width: view.width
        height: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: section
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
    }

    delegate: Loader {
        id: row
        objectName: "messageRow"
        width: view.width
        readonly property ListView messagesView: row.ListView.view
        readonly property int rowIndex: index
        readonly property int rowType: model.itemType
        readonly property var timestamp: model.timestamp
        source: rowType === MessageModel.TypeChatMessage || rowType === MessageModel.TypeInfoMessage
                ? "MessageDelegate.qml"
                : rowType === MessageModel.TypeFileTransfer ? "FileTransferDelegate.qml"
                                                            : "HistorySelectionDelegate.qml"
    }

    K.ScrollBar { flickable: view }

    // Bottom lock.
    Timer {
        id: lockTimer
        interval: 10
        onTriggered: view.updateLock()
    }
    // A move of the user's (the wheel, a selection dragged past the list)
    // since the last check: content that changed meanwhile no longer holds
    // the lock. The list's own moves, as rows above grow or come, are not.
    property bool userMoved: false
    function moveToEnd() { positionViewAtEnd() }
    // The content starts at originY, not 0, once rows came in above the
    // ones shown (older messages caught up after a reconnection).
    function userScrollTo(y) {
        userMoved = true
        contentY = Math.max(originY, Math.min(originY + Math.max(0, contentHeight - height), y))
    }
    function updateLock() {
        lockedToBottom = atYEnd || (lockedToBottom && contentChangePending && !userMoved)
        contentChangePending = false
        userMoved = false
        if (lockedToBottom && !atYEnd) moveToEnd()
    }
    function scrollToBottom() {
        lockedToBottom = true
        moveToEnd()
    }
    onContentHeightChanged: {
        contentChangePending = true
        lockTimer.restart()
    }
    onHeightChanged: lockTimer.restart()
    onVisibleChanged: lockTimer.restart()
    onAtYEndChanged: lockTimer.restart()

    // The lowest visible message, for the read marks.
    Timer {
        id: recountTimer
        interval: view.recountDelay
        onTriggered: view.noteVisibleChange()
    }
    Timer {
        id: lastVisibleTimer
        interval: view.lastVisibleDelay
        onTriggered: view.reportLastVisible()
    }
    function lowestVisibleDate() {
        for (var y = height - 1; y >= 0; y -= 10) {
            var row = itemAt(10, contentY + y)
            if (row && row.timestamp !== undefined && row.rowType !== MessageModel.TypeHistorySelection)
                return row.timestamp
        }
        return undefined
    }
    function noteVisibleChange() {
        lastVisibleDate = lowestVisibleDate()
        lastVisibleTimer.restart()
    }
    function reportLastVisible() {
        var model = messageModel ? messageModel.sourceModel : null
        if (!rootWindow.visible || !model || lastVisibleDate === undefined) return
        model.lastVisibleDateChanged(lastVisibleDate)
    }
    onContentYChanged: noteVisibleChange()
    onCountChanged: {
        contentChangePending = true
        lockTimer.restart()
        recountTimer.restart()
    }
    Connections {
        target: rootWindow
        function onVisibleChanged() { view.noteVisibleChange() }
    }

    // Selection across messages, kept per row in the helper.
    function rows() {
        var found = []
        for (var i = 0; i < contentItem.children.length; ++i) {
            var child = contentItem.children[i]
            if (child.objectName === "messageRow" && child.item) found.push(child)
        }
        return found
    }
    function rowAtIndex(index) {
        var row = itemAtIndex(index)
        return row && row.item ? row.item : null
    }
    function restoreSelections() {
        var all = rows()
        for (var i = 0; i < all.length; ++i)
            if (all[i].item.selectable) all[i].item.restoreSelection()
    }
    // The row under a point of the view: its index, whether it holds
    // selectable text, the text position there and whether the row wants
    // the press for itself.
    function hitAt(x, y) {
        var row = itemAt(x + contentX, y + contentY)
        if (!row || !row.item) return null
        var item = row.item
        var local = mapToItem(item, x, y)
        if (!item.selectable) return { index: row.rowIndex, selectable: false, ownPress: true }
        return { index: row.rowIndex, selectable: true, position: item.positionAt(local.x, local.y),
                 ownPress: item.wantsPress(local.x, local.y), link: item.linkAt(local.x, local.y) }
    }
    function selectRow(index, start, end) {
        var item = rowAtIndex(index)
        if (!item || !item.selectable) return
        item.select(start, end)
        textSelectionHelper.updateSelection(index, item.selectedText, start, end)
    }
    function selectAllMessages() {
        for (var i = 0; i < count; ++i) {
            var item = rowAtIndex(i)
            if (item && item.selectable) selectRow(i, 0, item.textLength)
        }
    }
    Connections {
        target: textSelectionHelper
        function onSelectAllClicked() { view.selectAllMessages() }
    }

    MouseArea {
        id: selector
        objectName: "selectionArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property int anchorIndex: -1
        property int anchorPosition: -1
        property int currentIndex: -1
        property int currentPosition: -1
        property int low: -1
        property int high: -1
        property real lastX: 0
        property real lastY: 0
        property string pressedLink: ""

        onPressed: {
            if (mouse.button === Qt.RightButton) {
                textMenu.popup()
                return
            }
            var hit = view.hitAt(mouse.x, mouse.y)
            if (hit && hit.ownPress) {
                mouse.accepted = false
                return
            }
            textSelectionHelper.clearSelection()
            view.restoreSelections()
            anchorIndex = -1
            pressedLink = hit && hit.link ? hit.link : ""
            if (!hit || !hit.selectable) return
            anchorIndex = hit.index
            anchorPosition = hit.position
            currentIndex = hit.index
            currentPosition = hit.position
            low = high = anchorIndex
            textSelectionHelper.initSelection(anchorIndex, anchorPosition)
        }
        onPositionChanged: {
            if (anchorIndex < 0) return
            lastX = mouse.x
            lastY = mouse.y
            if (mouse.y < 0 || mouse.y >= view.height) {
                if (!dragScroll.running) dragScroll.start()
            } else {
                dragScroll.stop()
            }
            extendTo(mouse.x, mouse.y)
        }
        onReleased: dragScroll.stop()
        onClicked: {
            if (mouse.button !== Qt.LeftButton || pressedLink === "") return
            var hit = view.hitAt(mouse.x, mouse.y)
            if (hit && hit.link === pressedLink) rootWindow.openMessageLink(pressedLink)
        }
        onWheel: view.userScrollTo(view.contentY - wheel.angleDelta.y / 2)

        function extendTo(x, y) {
            var clampedY = Math.max(0, Math.min(view.height - 1, y))
            var hit = view.hitAt(x, clampedY)
            if (y < 0 && view.atYBeginning) {
                hit = { index: 0, selectable: true, position: 0 }
            } else if (y >= view.height && view.atYEnd) {
                var last = view.count - 1
                while (last > 0 && !(view.rowAtIndex(last) && view.rowAtIndex(last).selectable)) --last
                var lastItem = view.rowAtIndex(last)
                hit = { index: last, selectable: true, position: lastItem ? lastItem.textLength : 0 }
            }
            if (!hit || !hit.selectable) return
            currentIndex = hit.index
            currentPosition = hit.position
            applyRange()
        }
        function applyRange() {
            var from = Math.min(anchorIndex, currentIndex)
            var to = Math.max(anchorIndex, currentIndex)
            for (var i = low; i <= high; ++i) {
                if (i >= from && i <= to) continue
                var gone = view.rowAtIndex(i)
                if (gone && gone.selectable) gone.deselect()
                textSelectionHelper.deselectIndex(i)
            }
            for (var j = from; j <= to; ++j) {
                var item = view.rowAtIndex(j)
                if (!item || !item.selectable) continue
                var start = 0
                var end = item.textLength
                if (j === anchorIndex && j === currentIndex) {
                    start = Math.min(anchorPosition, currentPosition)
                    end = Math.max(anchorPosition, currentPosition)
                } else if (j === anchorIndex) {
                    if (anchorIndex < currentIndex) start = anchorPosition
                    else end = anchorPosition
                } else if (j === currentIndex) {
                    if (anchorIndex < currentIndex) end = currentPosition
                    else start = currentPosition
                }
                view.selectRow(j, start, end)
            }
            low = from
            high = to
        }
        Timer {
            id: dragScroll
            interval: view.dragScrollInterval
            repeat: true
            onTriggered: {
                var outside = selector.lastY < 0 ? selector.lastY : selector.lastY - view.height
                view.userScrollTo(view.contentY + outside / 2)
                selector.extendTo(selector.lastX, selector.lastY)
            }
        }
    }

    Controls.Menu {
        id: textMenu
        Controls.MenuItem {
            text: qsTr("Copy")
            enabled: textSelectionHelper.selectedText.length > 0
            onTriggered: textSelectionHelper.copy()
        }
        Controls.MenuItem {
            text: qsTr("Select All")
            onTriggered: textSelectionHelper.selectAll()
        }
    }
}
