import QtQuick 2.5
import "../Text"

// The twelve keys of a phone's key pad, each with the letters it stands for.
// value: 0 to 9, 10 for "*", 11 for "#".
Grid {
    id: keys
    signal keyClicked(string label, int value)
    // Held down, a key repeats, as tones in a call do.
    property bool repeatOnHold: false
    readonly property int keyWidth: 52
    readonly property int keyHeight: 44
    columns: 3
    spacing: 4

    Repeater {
        model: [["1", 1, ""], ["2", 2, "ABC"], ["3", 3, "DEF"], ["4", 4, "GHI"], ["5", 5, "JKL"],
                ["6", 6, "MNO"], ["7", 7, "PQRS"], ["8", 8, "TUV"], ["9", 9, "WXYZ"],
                ["*", 10, ""], ["0", 0, "+"], ["#", 11, ""]]
        delegate: Rectangle {
            id: key
            objectName: "dialpadKey"
            readonly property string label: modelData[0]
            readonly property string letters: modelData[2]
            width: keys.keyWidth
            height: keys.keyHeight
            radius: 4
            color: keyMouse.pressed ? vorqStyle.dialpadActiveButtonBackground
                                    : keyMouse.containsMouse ? vorqStyle.dialpadHoverButtonBackground
                                                             : vorqStyle.dialpadSecondaryButton
            border.width: 1
            border.color: vorqStyle.lightDivider
            Accessible.role: Accessible.Button
            Accessible.name: label
            TextLabel {
                objectName: "dialpadKeyLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: key.letters === "" ? 12 : 5
                text: key.label
                font.pixelSize: 18
                color: vorqStyle.darkText
            }
            TextLabel {
                objectName: "dialpadKeyLetters"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                visible: key.letters !== ""
                text: key.letters
                font.pixelSize: 9
                color: vorqStyle.mediumText
            }
            MouseArea {
                id: keyMouse
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                onClicked: keys.keyClicked(key.label, modelData[1])
                onDoubleClicked: keys.keyClicked(key.label, modelData[1])
                onPressAndHold: if (keys.repeatOnHold) keys.keyClicked(key.label, modelData[1])
            }
        }
    }
}
