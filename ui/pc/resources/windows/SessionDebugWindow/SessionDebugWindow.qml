import QtQuick 2.5
import Kelvane 2.0

// The core's sub-sessions, one row each, with a button that stops a running
// one or starts a stopped one.
Rectangle {
    id: page
    objectName: "sessionDebugPage"
    width: 480
    height: 140
    color: "white"
    readonly property var sessions: rootWindow.sessionModel

    function kindText(kind) {
        return kind === 0 ? "SIP" : kind === 2 ? "TEQA" : kind === 1 ? "XMPP" : qsTr("Other")
    }
    // The stand-in core's states: 0 idle, 1 connecting, 2 disconnecting,
    // 3 connected, 4 failed, 5 disconnected.
    function stateText(subSession) {
        switch (subSession.state) {
        case 0: case 5: return qsTr("None")
        case 1: return qsTr("Connecting")
        case 2: return qsTr("Disconnecting")
        case 3: return qsTr("Connected")
        default: return qsTr("Unknown")
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Text {
            objectName: "sessionsHeading"
            text: qsTr("Sessions: ") + sessionList.count + rootWindow.languageChangeProperty
            font.bold: true
        }
        ListView {
            id: sessionList
            objectName: "sessionList"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 2
            model: page.sessions
            delegate: Row {
                objectName: "sessionRow"
                readonly property QtObject entry: model.subSession
                readonly property bool running: entry !== null && (entry.state === 1 || entry.state === 3)
                spacing: 6
                Text {
                    objectName: "sessionKind"
                    width: 80
                    font.pixelSize: 11
                    text: qsTr("Type: ") + (parent.entry ? page.kindText(parent.entry.kind) : "")
                }
                Text {
                    objectName: "sessionState"
                    width: 130
                    font.pixelSize: 11
                    text: qsTr("State: ") + (parent.entry ? page.stateText(parent.entry) : "")
                }
                Text {
                    objectName: "sessionHost"
                    width: 190
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    text: qsTr("CurrentHost: ") + (parent.entry ? parent.entry.currentHost : "")
                }
                Rectangle {
                    objectName: "sessionButton"
                    readonly property string text: parent.running ? qsTr("Stop") : qsTr("Start")
                    width: 50
                    height: 14
                    color: area.pressed ? "#bbbbbb" : "#dddddd"
                    border.color: "#888888"
                    Text {
                        anchors.centerIn: parent
                        text: parent.text
                        font.pixelSize: 10
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        onClicked: {
                            var entry = parent.parent.entry
                            if (!entry) return
                            if (parent.parent.running) entry.stop()
                            else entry.start()
                        }
                    }
                }
            }
        }
    }
}
