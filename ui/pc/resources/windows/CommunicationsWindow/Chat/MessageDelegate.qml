import QtQuick 2.5
import Kelvane 2.0

// A chat message or an information line. The text is rich text the message
// model escaped already; its selection is driven by the message list.
Item {
    id: message
    width: parent ? parent.width : 0
    height: text.height + 6 + (waitingNote.visible ? waitingNote.height : 0)
    readonly property bool info: model.itemType === MessageModel.TypeInfoMessage
    readonly property bool selectable: true
    readonly property int textLength: text.length
    readonly property string selectedText: text.selectedText

    function positionAt(x, y) {
        var local = mapToItem(text, x, y)
        return text.positionAt(local.x, local.y)
    }
    function linkAt(x, y) {
        var local = mapToItem(text, x, y)
        return text.linkAt(local.x, local.y)
    }
    function wantsPress(x, y) {
        if (!readMore.visible) return false
        var local = mapToItem(readMore, x, y)
        return readMore.contains(Qt.point(local.x, local.y))
    }
    function select(start, end) { text.select(start, end) }
    function deselect() { text.deselect() }
    function restoreSelection() {
        var kept = textSelectionHelper.getSelection(index)
        if (kept && kept.selectionStart >= 0 && kept.selectionEnd > kept.selectionStart)
            text.select(kept.selectionStart, kept.selectionEnd)
        else
            text.deselect()
    }
    Component.onCompleted: restoreSelection()

    TextEdit {
        id: text
        objectName: message.info ? "infoText" : "messageText"
        x: 8
        y: 3
        width: message.width - 16 - (readMore.visible ? readMore.width + 6 : 0)
        readOnly: true
        selectByMouse: false
        activeFocusOnPress: false
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        color: message.info ? vorqStyle.mediumText : vorqStyle.darkText
        selectionColor: vorqStyle.lightActiveBackground
        selectedTextColor: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
        text: message.info || !model.showSender
              ? model.display
              : qsTr("%1 %2").arg(model.sender).arg(qmlHelper.formatTime(model.timestamp)) + "<br>" + model.display
        onLinkActivated: rootWindow.openMessageLink(link)
    }
    Text {
        id: waitingNote
        objectName: "waitingNote"
        x: 8
        anchors.top: text.bottom
        visible: !message.info && model.waiting === true
        text: qsTr("Waiting to be sent")
        color: vorqStyle.mediumText
        font.italic: true
        font.family: vorqStyle.fontFamily
    }
    Text {
        id: readMore
        objectName: "readMoreLink"
        anchors.left: text.right
        anchors.leftMargin: 6
        y: text.y
        visible: message.info && model.showReadMoreLink === true
        text: qsTr("Read more...")
        color: vorqStyle.highlightText
        font.underline: true
        font.family: vorqStyle.fontFamily
        function activate() { rootWindow.showProhibitedExtensionsClicked() }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: readMore.activate()
        }
    }
}
