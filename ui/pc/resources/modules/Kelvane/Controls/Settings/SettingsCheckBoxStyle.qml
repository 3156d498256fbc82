import QtQuick 2.5
import QtQuick.Controls.Styles 1.4

// The look of the preferences' check boxes: a square that fills when ticked,
// and the wrapped text beside it.
CheckBoxStyle {
    indicator: Rectangle {
        implicitWidth: 14
        implicitHeight: 14
        border.width: control.activeFocus ? 2 : 1
        border.color: control.checked ? vorqStyle.settingsCheckboxOn : vorqStyle.settingsCheckboxOff
        color: control.checked ? vorqStyle.settingsCheckboxOn : vorqStyle.whiteBackground
        Text {
            anchors.centerIn: parent
            visible: control.checked
            text: "\u2713"
            color: vorqStyle.settingsCheckboxCheck
            font.pixelSize: 11
        }
    }
    label: Text {
        text: control.text
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
}
