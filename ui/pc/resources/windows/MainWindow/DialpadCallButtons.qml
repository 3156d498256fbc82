import QtQuick 2.5
import Kelvane 2.0

// One call button per row of the dial pad's buttons model: the action's
// image, its menu text as tool tip, the default action's button wide.
Row {
    id: buttons
    property var model
    // The provider whose wording the tool tips take.
    property QtObject provider
    signal actionClicked(QtObject action)
    spacing: 4

    readonly property int buttonWidth: 48
    readonly property int defaultButtonWidth: 96

    function imageFor(action) {
        if (!action) return ""
        switch (action.id) {
        case Action.Call: return "qrc:/windows/MainWindow/Dialpad/dialpad_call_normal.svg"
        case Action.CallFromPhone: return "qrc:/windows/MainWindow/Dialpad/dialpad_callfromphone_normal.svg"
        case Action.VideoCall: return "qrc:/windows/MainWindow/Dialpad/dialpad_videocall_normal.svg"
        default: return ""
        }
    }

    Repeater {
        model: buttons.model
        delegate: Rectangle {
            id: button
            objectName: "dialpadCallButton"
            property QtObject action: model.action !== undefined ? model.action : null
            readonly property bool isDefault: model.isDefaultAction === true
            readonly property string toolTipText: action && buttons.provider
                                                  ? qmlHelper.getTooltip(action.id, buttons.provider) : ""
            width: isDefault ? buttons.defaultButtonWidth : buttons.buttonWidth
            height: 32
            radius: 3
            color: mouse.containsMouse ? vorqStyle.dialpadPrimaryHoverButton : vorqStyle.dialpadPrimaryButton
            border.width: 1
            border.color: isDefault
                          ? (mouse.containsMouse ? vorqStyle.dialpadPrimaryHoverButton : vorqStyle.dialpadPrimaryButton)
                          : (mouse.containsMouse ? vorqStyle.dialpadSecondaryHoverButton : vorqStyle.dialpadSecondaryButton)
            Accessible.role: Accessible.Button
            Accessible.name: toolTipText
            Image {
                objectName: "dialpadCallButtonImage"
                anchors.centerIn: parent
                source: buttons.imageFor(button.action)
            }
            ToolTip { id: tip }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: buttons.actionClicked(button.action)
                onContainsMouseChanged: containsMouse && button.toolTipText !== ""
                                        ? tip.showToolTip(button.toolTipText) : tip.hideToolTip()
            }
        }
    }
}
