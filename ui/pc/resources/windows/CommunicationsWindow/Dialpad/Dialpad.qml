import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The in-call key pad: a line of the digits sent so far above twelve keys.
Rectangle {
    id: pad
    width: 180
    height: 236
    color: vorqStyle.whiteBackground
    border.color: vorqStyle.mediumDivider
    readonly property QtObject session: rootWindow.session
    readonly property QtObject call: session ? session.call : null
    readonly property bool inCall: call !== null && call.state !== Call.NotInCall
    property string digits: ""

    // value: 0 to 9, 10 for "*", 11 for "#".
    function sendDTMF(value) {
        if (!inCall) return
        digits += value === 10 ? "*" : value === 11 ? "#" : String(value)
        call.sendDTMF(value)
    }
    function appendClipboardText() {
        if (!inCall) return
        var text = clipboard.getDialpadText()
        if (text === "") return
        digits += text
        call.appendDTMFSequence(text)
    }

    QmlClipboardAdapter { id: clipboard }

    K.TextLabel {
        id: display
        objectName: "display"
        x: 10
        y: 8
        width: parent.width - 20
        height: 28
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        // The latest digits stay in sight.
        elide: Text.ElideLeft
        textFormat: Text.PlainText
        font.pixelSize: 18
        color: vorqStyle.darkText
        text: pad.digits
    }
    K.DialpadKeys {
        anchors.top: display.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        repeatOnHold: true
        onKeyClicked: function(label, value) { pad.sendDTMF(value) }
    }
}
