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
    // The scroll bar of the module's ScrollBar: a rounded handle in the
    // divider colour, never shorter than 30, on a light track, no arrows.
    property Component scrollBarHandle: Item {
        implicitWidth: 8
        implicitHeight: 30
        Rectangle {
            objectName: "scrollBarHandle"
            anchors.fill: parent
            anchors.margins: 1
            radius: Math.min(width, height) / 2
            color: vorqStyle.mediumDivider
        }
    }
    property Component scrollBarTrack: Rectangle {
        objectName: "scrollBarTrack"
        implicitWidth: 8
        implicitHeight: 8
        color: vorqStyle.lightDivider
    }
    property Component noScrollArrow: Item { implicitWidth: 0; implicitHeight: 0 }

    property Component textAreaStyle: TextAreaStyle {
        textColor: vorqStyle.inputFieldText
        font.family: vorqStyle.fontFamily
        backgroundColor: vorqStyle.inputFieldBackground
        handle: scrollBarHandle
        scrollBarBackground: scrollBarTrack
        incrementControl: noScrollArrow
        decrementControl: noScrollArrow
    }
    // The same for read-only text on the page's own background.
    property Component readOnlyTextAreaStyle: TextAreaStyle {
        textColor: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
        backgroundColor: "transparent"
        handle: scrollBarHandle
        scrollBarBackground: scrollBarTrack
        incrementControl: noScrollArrow
        decrementControl: noScrollArrow
    }
    property Component comboBoxStyle: ComboBoxStyle {
        textColor: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
        // The list of entries in the login window's colours, on a white,
        // opaque frame.
        __dropDownStyle: MenuStyle {
            font.family: vorqStyle.fontFamily
            __menuItemType: "comboboxitem"
            __maxPopupHeight: 600
            __backgroundColor: vorqStyle.whiteBackground
            __borderColor: vorqStyle.loginDivider
            __labelColor: vorqStyle.loginDarkText
            __selectedLabelColor: vorqStyle.whiteText
            __selectedBackgroundColor: vorqStyle.activeBackground
            __scrollerStyle: scrollViewStyle
        }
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
        handle: scrollBarHandle
        scrollBarBackground: scrollBarTrack
        incrementControl: noScrollArrow
        decrementControl: noScrollArrow
    }
}
