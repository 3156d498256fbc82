import QtQuick 2.5

// A field that writes a number into one value of the debug info: Apply,
// Return or Enter emit apply(), write the value and clear the field.
Row {
    id: input
    property string name
    // The debug info's value it writes.
    property string target
    signal apply(int value)
    height: 22
    spacing: 5

    function commit() {
        if (field.text === "") return
        var value = parseInt(field.text, 10)
        input.apply(value)
        if (debugInfo) debugInfo[input.target] = value
        field.text = ""
    }

    Text {
        width: 140
        anchors.verticalCenter: parent.verticalCenter
        text: input.name
    }
    Rectangle {
        width: 70
        height: 20
        border.color: "#999999"
        TextInput {
            id: field
            objectName: input.objectName + "Field"
            anchors.fill: parent
            anchors.margins: 2
            validator: IntValidator {}
            Keys.onReturnPressed: input.commit()
            Keys.onEnterPressed: input.commit()
        }
    }
    Rectangle {
        objectName: input.objectName + "Apply"
        readonly property string text: qsTr("Apply")
        visible: field.activeFocus
        width: 50
        height: 20
        color: applyArea.pressed ? "#bbbbbb" : "#dddddd"
        Text {
            anchors.centerIn: parent
            text: parent.text
        }
        MouseArea {
            id: applyArea
            anchors.fill: parent
            onClicked: input.commit()
        }
    }
}
