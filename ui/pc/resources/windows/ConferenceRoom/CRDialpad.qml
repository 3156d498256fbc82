import QtQuick 2.5
import Kelvane 2.0

// A number field with a delete button: an optional leading "+", then digits,
// "*" and "#"; letters become their keypad digits. Holding delete removes one
// more character per repeat and empties the field at the fifth.
Column {
    id: pad
    objectName: "CRDialpad"
    property alias text: field.text
    // In a call the field collects tones instead of a number.
    property bool tonesMode: false
    property int repeatInterval: 300
    readonly property int clearAtRepeat: 5
    signal callRequested()
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)

    function keypadDigit(c) {
        var groups = ["abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"]
        for (var i = 0; i < groups.length; ++i)
            if (groups[i].indexOf(c) >= 0) return String(i + 2)
        return ""
    }
    function sanitized(input) {
        var out = ""
        for (var i = 0; i < input.length; ++i) {
            var c = input.charAt(i).toLowerCase()
            if (c === "+") {
                if (out === "" && i === 0) out = "+"
            } else if ((c >= "0" && c <= "9") || c === "*" || c === "#") {
                out += c
            } else {
                out += keypadDigit(c)
            }
        }
        return out
    }
    function deleteOne() { field.text = field.text.slice(0, -1) }

    Row {
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Rectangle {
            width: sizeHelper.getSize(SizeHelper.ContentWidth) / 2
            height: sizeHelper.getSize(SizeHelper.ButtonHeight)
            radius: 6
            color: vorqStyle.conferenceRoomWhiteBackground
            TextInput {
                id: field
                objectName: "dialpadField"
                anchors.fill: parent
                anchors.margins: sizeHelper.getSize(SizeHelper.SmallMargin) / 2
                verticalAlignment: TextInput.AlignVCenter
                // In a call the keys send tones; the field only shows them.
                focus: !pad.tonesMode
                readOnly: pad.tonesMode
                color: vorqStyle.conferenceRoomBlackText
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
                onTextChanged: {
                    var clean = pad.sanitized(text)
                    if (clean !== text) text = clean
                }
                Keys.onReturnPressed: pad.callRequested()
                Keys.onEnterPressed: pad.callRequested()
                Text {
                    objectName: "dialpadPlaceholder"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text === ""
                    text: (pad.tonesMode ? qsTr("Enter digits") : qsTr("Enter number"))
                          + rootWindow.languageChangeProperty
                    color: vorqStyle.conferenceRoomButtonStroke
                    font: field.font
                }
            }
        }
        Rectangle {
            objectName: "deleteButton"
            width: sizeHelper.getSize(SizeHelper.ButtonHeight)
            height: width
            radius: 6
            color: deleteArea.pressed ? vorqStyle.conferenceRoomButtonPressed : vorqStyle.conferenceRoomButtonNormal
            Text {
                anchors.centerIn: parent
                text: "\u232B"
                color: vorqStyle.conferenceRoomWhiteText
                font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
            }
            Timer {
                id: deleteRepeat
                objectName: "deleteRepeat"
                property int repeats: 0
                interval: pad.repeatInterval
                repeat: true
                onTriggered: {
                    ++repeats
                    if (repeats >= pad.clearAtRepeat) {
                        field.text = ""
                        stop()
                    } else {
                        pad.deleteOne()
                    }
                }
            }
            MouseArea {
                id: deleteArea
                objectName: "deleteArea"
                anchors.fill: parent
                onPressed: {
                    pad.deleteOne()
                    deleteRepeat.repeats = 0
                    deleteRepeat.start()
                }
                onReleased: deleteRepeat.stop()
                onCanceled: deleteRepeat.stop()
            }
        }
    }
}
