import QtQuick 2.5
import QtQuick.Dialogs 1.2

// The XMPP traffic, filtered by the switches below it, with text to send or
// receive and script files to run.
Rectangle {
    id: page
    objectName: "xmppDebugConsole"
    width: 800
    height: 600
    color: "white"
    signal sendData(string data)
    signal receiveData(string data)
    property alias input: input
    // QXmppLogger's message types.
    readonly property int sentType: 16
    readonly property int receivedType: 8

    // The information row a dropped stanza leaves, or "" to show it.
    function droppedText(text) {
        if (hidePrivateStorage.checked && /private-storage/i.test(text)) return qsTr("Dropped private-storage stanza.")
        if (hideVcard.checked && /vcard-temp/i.test(text)) return qsTr("Dropped vcard stanza.")
        if (hideDisco.checked && /disco#info|disco#items/i.test(text)) return qsTr("Dropped disco#info & disco#items stanzas.")
        if (hidePubsub.checked && /jabber\.org\/protocol\/pubsub/i.test(text)) return qsTr("Dropped pubsub stanza.")
        return ""
    }
    function prefix(type) {
        switch (type) {
        case 1: return "DEBUG: "
        case 2: case 31: return "INFO: "
        case 4: return "WARNING: "
        case 8: return "RECEIVED: "
        case 16: return "SENT: "
        default: return "ERROR NOT FOUND: "
        }
    }
    function act(word) { console.log("QML:XmppDebugConsole = " + word) }

    Connections {
        target: rootWindow
        function onTrafficUpdate(message_type, text) {
            var traffic = message_type === page.sentType || message_type === page.receivedType
            var dropped = traffic ? page.droppedText(text) : ""
            if (dropped !== "") rows.append({ kind: 2, line: page.prefix(2) + dropped })
            else rows.append({ kind: message_type,
                               line: page.prefix(message_type) + (traffic ? qmlHelper.formatXmlToTree(text) : text) })
            rowList.positionViewAtEnd()
        }
    }
    ListModel { id: rows }

    // Control and Shift with C clear, T and B scroll to the top and the
    // bottom, W closes.
    Shortcut { sequence: "Ctrl+Shift+C"; onActivated: { rows.clear(); page.act("clear") } }
    Shortcut { sequence: "Ctrl+Shift+T"; onActivated: { rowList.positionViewAtBeginning(); page.act("top") } }
    Shortcut { sequence: "Ctrl+Shift+B"; onActivated: { rowList.positionViewAtEnd(); page.act("bottom") } }
    Shortcut { sequence: "Ctrl+Shift+W"; onActivated: { page.act("close"); rootWindow.close() } }

    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 6
        Item {
            id: titleBar
            width: parent.width
            height: heading.height
            Text {
                id: heading
                objectName: "consoleTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Debug Console") + rootWindow.languageChangeProperty
                font.bold: true
                font.pointSize: 16
            }
            Text {
                objectName: "consoleError"
                anchors.right: parent.right
                visible: text !== ""
                color: "red"
                text: ""
            }
        }
        ListView {
            id: rowList
            objectName: "trafficRows"
            width: parent.width
            // The traffic takes what the controls below leave.
            height: parent.height - titleBar.height - inputBox.height - buttons.height - switches.height
                    - 4 * parent.spacing
            clip: true
            model: rows
            currentIndex: -1
            delegate: Rectangle {
                objectName: "trafficRow"
                readonly property string text: model.line
                width: rowList.width
                height: rowText.implicitHeight + 2
                color: ListView.isCurrentItem ? "blue" : "transparent"
                Text {
                    id: rowText
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: parent.text
                    color: parent.ListView.isCurrentItem ? "white"
                         : model.kind === page.receivedType ? "red"
                         : model.kind === page.sentType ? "blue" : "black"
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: {
                        if (mouse.button === Qt.RightButton) input.text = parent.text
                        else rowList.currentIndex = index
                    }
                }
            }
        }
        Rectangle {
            id: inputBox
            width: parent.width
            height: 80
            border.color: "#999999"
            Flickable {
                anchors.fill: parent
                anchors.margins: 2
                contentHeight: input.contentHeight
                clip: true
                TextEdit {
                    id: input
                    objectName: "consoleInput"
                    width: parent.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                }
            }
        }
        Row {
            id: buttons
            width: parent.width
            spacing: 6
            readonly property real buttonWidth: (width - 3 * spacing) / 4
            ConsoleButton { objectName: "sendButton"; width: parent.buttonWidth; text: qsTr("Send"); onClicked: { page.act("send"); page.sendData(input.text) } }
            ConsoleButton { objectName: "receiveButton"; width: parent.buttonWidth; text: qsTr("Receive"); onClicked: { page.act("receive"); page.receiveData(input.text) } }
            ConsoleButton { objectName: "runScriptButton"; width: parent.buttonWidth; text: qsTr("Run script"); onClicked: { page.act("script"); scriptDialog.open() } }
            ConsoleButton { objectName: "closeButton"; width: parent.buttonWidth; text: qsTr("Close"); onClicked: { page.act("close"); rootWindow.close() } }
        }
        Flow {
            id: switches
            width: parent.width
            spacing: 12
            ConsoleCheckBox { id: hideVcard; objectName: "hideVcard"; text: qsTr("Don't show vcard stanzas") }
            ConsoleCheckBox { id: hidePrivateStorage; objectName: "hidePrivateStorage"; text: qsTr("Don't show private storage stanzas") }
            ConsoleCheckBox { id: hideDisco; objectName: "hideDisco"; text: qsTr("Don't show disco-info stanzas") }
            ConsoleCheckBox { id: hidePubsub; objectName: "hidePubsub"; text: qsTr("Don't show pubsub stanzas") }
            ConsoleCheckBox {
                objectName: "keepOnTop"
                text: qsTr("Keep window top most")
                onCheckedChanged: rootWindow.setAlwaysOnTop(checked)
            }
        }
    }
    FileDialog {
        id: scriptDialog
        title: qsTr("Run script")
        onAccepted: rootWindow.runScript(fileUrl)
    }
}
