import QtQuick 2.5
import Kelvane 2.0

// A multi-line text edit with a placeholder and an optional length limit.
Item {
    id: root
    property alias text: edit.text
    property alias textEdit: edit
    property string placeholderText
    property color placeholderColor: vorqStyle.inputFieldPlaceholder
    property bool placeholderItalic: true
    // 0: no limit.
    property int maximumMessageLength: 0
    property int fontSize: 12
    implicitHeight: Math.max(edit.contentHeight, 20)

    TextEdit {
        id: edit
        anchors.fill: parent
        wrapMode: TextEdit.Wrap
        font.pixelSize: root.fontSize
        font.family: vorqStyle.fontFamily
        selectByMouse: true
        onTextChanged: {
            if (root.maximumMessageLength > 0 && length > root.maximumMessageLength)
                remove(root.maximumMessageLength, length)
        }
    }
    Text {
        anchors.fill: parent
        visible: edit.length === 0
        text: root.placeholderText
        color: root.placeholderColor
        font.italic: root.placeholderItalic
        font.pixelSize: root.fontSize
        font.family: vorqStyle.fontFamily
    }
    QmlClipboardAdapter { id: clipboard }
    function paste() { edit.insert(edit.cursorPosition, clipboard.text()) }
}
