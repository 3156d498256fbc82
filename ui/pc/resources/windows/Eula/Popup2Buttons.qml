import QtQuick 2.5
import Kelvane.Controls 2.0 as K

// A two-button message box that grows in and shrinks away. The message
// gets smaller as it gets longer.
Item {
    id: popup
    objectName: "popup2Buttons"
    property string title: ""
    property string message: ""
    property string leftText: qsTr("Ok")
    property string rightText: qsTr("Cancel")
    property bool oneButton: false
    readonly property bool shown: state === "shown"
    signal buttonClicked(int button)

    function messageSize(text) {
        var length = text.length
        if (length > 200) return 10
        if (length > 150) return 11
        if (length > 100) return 13
        if (length > 60) return 14
        return 15
    }
    function show() { state = "shown" }
    // Once shown, the right button, the one that changes nothing, has the
    // focus.
    onVisibleChanged: {
        if (!visible) return
        if (oneButton) leftButton.forceActiveFocus()
        else rightButton.forceActiveFocus()
    }
    function hide() { state = "" }

    width: 0
    height: 0
    visible: width > 0
    clip: true

    Rectangle {
        id: body
        objectName: "popupBody"
        width: 381
        height: 161
        radius: 8
        color: "white"
        opacity: 0

        Text {
            objectName: "popupTitle"
            y: 11
            anchors.horizontalCenter: parent.horizontalCenter
            text: popup.title
            font.family: vorqStyle.fontFamily
            font.pixelSize: 15
            font.bold: true
        }
        Text {
            objectName: "popupMessage"
            y: 47
            x: 20
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: popup.message
            font.family: vorqStyle.fontFamily
            font.pixelSize: popup.messageSize(popup.message)
        }
        K.TextButton {
            id: leftButton
            objectName: "popupLeftButton"
            activeFocusOnTab: true
            KeyNavigation.tab: popup.oneButton ? leftButton : rightButton
            KeyNavigation.backtab: popup.oneButton ? leftButton : rightButton
            x: popup.oneButton ? (parent.width - width) / 2 : 50
            y: 115
            width: 128
            height: 34
            text: popup.leftText
            onClicked: popup.buttonClicked(0)
        }
        K.TextButton {
            id: rightButton
            objectName: "popupRightButton"
            activeFocusOnTab: true
            KeyNavigation.tab: leftButton
            KeyNavigation.backtab: leftButton
            visible: !popup.oneButton
            x: 201
            y: 115
            width: 141
            height: 34
            text: popup.rightText
            onClicked: popup.buttonClicked(1)
        }
    }

    states: State {
        name: "shown"
        PropertyChanges { target: popup; width: 381; height: 161 }
        PropertyChanges { target: body; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                NumberAnimation { target: popup; properties: "width,height"; duration: 500; easing.type: Easing.OutBack }
                NumberAnimation { target: body; property: "opacity"; duration: 500 }
            }
        },
        Transition {
            from: "shown"
            SequentialAnimation {
                NumberAnimation { target: body; property: "opacity"; duration: 100 }
                NumberAnimation { target: popup; properties: "width,height"; duration: 300; easing.type: Easing.InBack }
                ScriptAction { script: popup.reset() }
            }
        }
    ]
    function reset() {
        title = ""
        message = ""
        leftText = qsTr("Ok")
        rightText = qsTr("Cancel")
    }
}
