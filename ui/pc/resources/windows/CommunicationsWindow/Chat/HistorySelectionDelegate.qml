import QtQuick 2.5

// How far back the chat's history reaches.
Item {
    id: history
    width: parent ? parent.width : 0
    height: 26
    readonly property bool selectable: false
    readonly property QtObject sourceModel: messageModel ? messageModel.sourceModel : null
    readonly property int currentAge: sourceModel ? sourceModel.currentHistoryAge : -1

    Row {
        anchors.centerIn: parent
        spacing: 12
        Repeater {
            model: [qsTr("Yesterday"), qsTr("Last Week"), qsTr("Last Month"), qsTr("All History")]
            delegate: Text {
                id: entry
                objectName: "historyEntry"
                readonly property int age: index + 1
                readonly property bool active: history.currentAge === age
                text: modelData
                color: active ? vorqStyle.darkText : vorqStyle.highlightText
                font.bold: active
                font.underline: !active
                font.family: vorqStyle.fontFamily
                function choose() { if (history.sourceModel) history.sourceModel.currentHistoryAge = age }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: entry.choose()
                }
            }
        }
    }
}
