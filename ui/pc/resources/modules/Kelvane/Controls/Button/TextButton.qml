import QtQuick 2.5

// A text button with hover and active states.
Rectangle {
    id: button
    property alias text: label.text
    property alias label: label
    property bool active: false
    property color normalColor: vorqStyle.defaultButton
    property color hoverColor: vorqStyle.hoverButton
    property color activeColor: vorqStyle.activeBackground
    property color textColor: vorqStyle.whiteText
    property alias hovered: mouse.containsMouse
    signal clicked()
    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24
    radius: 3
    color: active || mouse.pressed ? activeColor : hovered ? hoverColor : normalColor
    opacity: enabled ? 1.0 : 0.4
    // Focused (where a page lets Tab reach it), Return, Enter and Space
    // press it, and a ring shows where the focus is.
    border.width: activeFocus ? 2 : 0
    border.color: vorqStyle.settingsFocusIndicator
    function keyPressed(event) {
        event.accepted = true
        if (enabled) clicked()
    }
    Keys.onReturnPressed: keyPressed(event)
    Keys.onEnterPressed: keyPressed(event)
    Keys.onSpacePressed: keyPressed(event)

    Text {
        id: label
        anchors.centerIn: parent
        color: button.textColor
        font.family: vorqStyle.fontFamily
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
