import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The number field and the call buttons of the dial pad.
FocusScope {
    id: dialpad
    readonly property alias field: number

    // An empty field takes the last number; a number is remembered and called.
    // The number changes the provider's actions, so the button's kind is
    // looked up again rather than its former action run.
    function call(action) {
        if (number.text === "") {
            number.text = lastDialedNumber
            return
        }
        var kind = action ? action.id : -1
        setDialpadLastDialedNumber(number.text)
        if (kind < 0) {
            actionsProvider.triggerDefaultAction()
            return
        }
        var current = actionsProvider.getActionById(kind)
        if (current) current.trigger()
    }

    Connections {
        target: rootWindow
        function onDialpadText(text) {
            number.text = text
            number.cursorPosition = number.text.length
        }
    }
    K.TextField {
        id: number
        objectName: "dialpadField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        height: 28
        focus: true
        Keys.onReturnPressed: dialpad.call(null)
        Keys.onEnterPressed: dialpad.call(null)
    }
    DialpadCallButtons {
        objectName: "dialpadCallButtons"
        anchors.top: number.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        model: dialpadButtonsModel
        provider: actionsProvider
        onActionClicked: function(action) { dialpad.call(action) }
    }
}
