import QtQuick 2.5

// A framed box of named values of the debug info, one "name: value" line each.
Rectangle {
    id: box
    property string title
    property var names: []
    // Tool tips by name, for the mode lines.
    property var tips: ({})
    default property alias extra: more.data
    width: 380
    height: content.height + 10
    border.color: "#999999"
    Column {
        id: content
        x: 5
        y: 5
        width: parent.width - 10
        Text {
            objectName: "boxTitle"
            text: box.title
            font.bold: true
            font.pixelSize: 14
        }
        Repeater {
            model: box.names
            delegate: Text {
                objectName: "debugLine"
                width: content.width
                elide: Text.ElideRight
                text: modelData + ": " + (debugInfo && debugInfo[modelData] !== undefined ? debugInfo[modelData] : "")
                readonly property string tip: box.tips[modelData] || ""
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: parent.tip !== ""
                    acceptedButtons: Qt.NoButton
                }
                Rectangle {
                    objectName: "modeTip"
                    visible: hover.containsMouse
                    z: 1
                    y: parent.height
                    width: tipText.implicitWidth + 8
                    height: tipText.implicitHeight + 4
                    color: "#ffffe0"
                    border.color: "#999999"
                    Text {
                        id: tipText
                        anchors.centerIn: parent
                        text: parent.parent.tip
                    }
                }
            }
        }
        Column {
            id: more
            width: parent.width
        }
    }
}
