import QtQuick 2.5
import Kelvane 2.0

// One monitored line: its state icon, the name with the state word, the
// answer button while it rings; it blinks while ringing, takes drops of
// calls and drags as a contact.
Rectangle {
    id: row
    objectName: "blfRow"
    height: 26
    readonly property QtObject contact: model.contact
    readonly property int blfState: contact ? contact.blfState : Contact.BlfOffline
    readonly property bool ringing: blfState === Contact.BlfIncomingCall
    readonly property string stateWord: blfState === Contact.BlfAvailable ? qsTr("Available")
                                        : ringing ? qsTr("Ringing")
                                        : blfState === Contact.BlfOutgoingCall || blfState === Contact.BlfBusyInCall
                                          ? qsTr("Busy") : ""
    readonly property string shownName: contact ? (stateWord !== "" ? qsTr("%1 (%2)").arg(contact.name).arg(stateWord)
                                                                    : contact.name) : ""
    // The caller is another party's text: escaped, as tool tips render markup.
    readonly property string toolTipText: {
        if (!ringing || !contact) return ""
        var caller = rootWindow.getBlfAlertedContactTooltip(contact.id)
        return caller === "" ? "" : qsTr("%1 is calling").arg(escaped(caller))
    }
    // A hidden window reloads a changed icon once it shows.
    property string iconSource: qmlHelper.getBlfIcon(blfState)
    color: vorqStyle.whiteBackground

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    function isSelected() {
        var selection = blfSelectionHandler.selection
        for (var i = 0; i < selection.length; ++i)
            if (selection[i] === contact) return true
        return false
    }
    function pickup() { rootWindow.pickupBlfCall(contact) }
    function press(button, modifiers) {
        if (!isSelected()) blfSelectionHandler.select(index, modifiers)
        dragItem.Drag.mimeData = { "application/vorq.contact": blfSelectionHandler.selectionAsString() }
        if (button === Qt.RightButton && blfSelectionHandler.selection.length === 1 && rootWindow.menuHandler)
            rootWindow.menuHandler.showBlfContactMenu(contact)
    }
    function dropAllowed(text) { return blfContactsDragDropHandler.checkDropAllowed(contact, text) }
    function dropped(text) { blfContactsDragDropHandler.handleDrop(contact, text) }
    function refreshIcon() { iconSource = qmlHelper.getBlfIcon(blfState) }

    onBlfStateChanged: if (rootWindow.visible) refreshIcon()
    Connections {
        target: rootWindow
        function onVisibleChanged() { if (rootWindow.visible) row.refreshIcon() }
    }

    SequentialAnimation {
        id: blink
        objectName: "blfBlink"
        running: row.ringing
        loops: Animation.Infinite
        onRunningChanged: if (!running) row.color = vorqStyle.whiteBackground
        ColorAnimation { target: row; property: "color"; from: vorqStyle.whiteBackground; to: vorqStyle.lightActiveBackground; duration: 600 }
        ColorAnimation { target: row; property: "color"; from: vorqStyle.lightActiveBackground; to: vorqStyle.whiteBackground; duration: 600 }
    }

    Image {
        id: icon
        objectName: "blfStateIcon"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        source: row.iconSource
    }
    Text {
        id: name
        objectName: "blfName"
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.right: answer.visible ? answer.left : parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        // Names are other parties' text: never markup.
        textFormat: Text.PlainText
        elide: Text.ElideRight
        text: row.shownName
        color: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        drag.target: dragItem
        onPressed: row.press(mouse.button, mouse.modifiers)
        onDoubleClicked: if (row.ringing) row.pickup()
        onContainsMouseChanged: {
            if (containsMouse && row.toolTipText !== "") tip.showToolTip(row.toolTipText)
            else tip.hideToolTip()
        }
        onReleased: dragItem.Drag.drop()
    }
    ToolTip { id: tip }
    // What a drag of the row carries: the selection as text.
    Item {
        id: dragItem
        objectName: "blfDragItem"
        Drag.active: area.drag.active
        Drag.dragType: Drag.Automatic
        Drag.keys: ["application/vorq.contact"]
    }
    DropArea {
        objectName: "blfDropArea"
        anchors.fill: parent
        keys: ["application/vorq.contact", "application/vorq.activecomm.contact"]
        function textOf(drop) {
            var key = drop.formats.indexOf("application/vorq.contact") >= 0 ? "application/vorq.contact"
                                                                             : "application/vorq.activecomm.contact"
            return drop.getDataAsString(key)
        }
        onEntered: drag.accepted = row.dropAllowed(textOf(drag))
        onDropped: {
            row.dropped(textOf(drop))
            drop.accept()
        }
    }

    Item {
        id: answer
        objectName: "answerButton"
        readonly property string toolTipText: qsTr("Answer")
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        visible: row.ringing && rootWindow.allowPickup
        function activate() { row.pickup() }
        Image {
            anchors.fill: parent
            source: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_start_normal.png"
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: answer.activate()
            onContainsMouseChanged: containsMouse ? answerTip.showToolTip(answer.toolTipText) : answerTip.hideToolTip()
        }
        ToolTip { id: answerTip }
    }
}
