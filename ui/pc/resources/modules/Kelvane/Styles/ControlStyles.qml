import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// Ready-made Qt Quick Controls styles in the program's colours.
QtObject {
    property Component textFieldStyle: TextFieldStyle {
        textColor: vorqStyle.inputFieldText
        placeholderTextColor: vorqStyle.inputFieldPlaceholder
        font.family: vorqStyle.fontFamily
        background: Rectangle { color: vorqStyle.inputFieldBackground }
    }
    property Component passwordFieldStyle: TextFieldStyle {
        textColor: vorqStyle.inputFieldText
        placeholderTextColor: vorqStyle.inputFieldPlaceholder
        font.family: vorqStyle.fontFamily
        background: Rectangle { color: vorqStyle.inputFieldBackground }
    }
    property Component loginTextFieldStyle: TextFieldStyle {
        textColor: vorqStyle.loginDarkText
        placeholderTextColor: vorqStyle.inputFieldPlaceholder
        font.family: vorqStyle.fontFamily
        background: Rectangle { color: "transparent" }
    }
    property Component textAreaStyle: TextAreaStyle {
        textColor: vorqStyle.inputFieldText
        font.family: vorqStyle.fontFamily
        backgroundColor: vorqStyle.inputFieldBackground
    }
    property Component comboBoxStyle: ComboBoxStyle {
        textColor: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
    }
    property Component settingsComboBoxStyle: ComboBoxStyle {
        textColor: vorqStyle.settingsDropdownText
        font.family: vorqStyle.fontFamily
        background: Rectangle { color: vorqStyle.settingsDropdownBackground }
    }
    property Component signInButtonStyle: ButtonStyle {
        background: Rectangle {
            radius: 3
            color: control.pressed ? vorqStyle.activeBackground
                                   : control.hovered ? vorqStyle.hoverButton : vorqStyle.defaultButton
            opacity: control.enabled ? 1.0 : 0.4
        }
        label: Text {
            text: control.text
            color: vorqStyle.whiteText
            font.family: vorqStyle.fontFamily
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    property Component scrollViewStyle: ScrollViewStyle {
        transientScrollBars: true
    }
}
