import QtQuick 2.5
import Kelvane 2.0
import "CRTones.js" as Tones

// The keys of a call's tones, with the digits sent so far above them.
Column {
    id: tones
    objectName: "CRToneDialpad"
    signal toneRequested(int tone)
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)

    // Shows the key and asks for its tone.
    function press(key) {
        var tone = Tones.toneOf(key)
        if (tone < 0) return
        sent.text += key
        toneRequested(tone)
    }

    CRDialpad {
        id: sent
        tonesMode: true
    }
    Grid {
        columns: 3
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Repeater {
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]
            delegate: CRButton {
                objectName: "toneKey_" + modelData
                labelName: "toneKeyText"
                width: sizeHelper.getSize(SizeHelper.ButtonHeight)
                normalColor: vorqStyle.conferenceRoomDialpadButtonNormal
                text: modelData
                onClicked: tones.press(modelData)
            }
        }
    }
}
