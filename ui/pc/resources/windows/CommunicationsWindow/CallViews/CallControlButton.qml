import QtQuick 2.5

// A call control of the footer over one of the options menu's actions: shown
// while the action exists and the window has a call, enabled and worded as
// the action is, and triggering it.
IconButton {
    id: control
    // The menu actions' type of the control.
    property int actionType: -1
    readonly property QtObject action: typeof callActions !== "undefined" && callActions
                                       ? callActions.action(actionType) : null
    property string fixedToolTip: ""
    readonly property QtObject call: rootWindow.session ? rootWindow.session.call : null
    visible: action !== null && call !== null
    enabled: action !== null && action.enabled
    toolTip: fixedToolTip !== "" ? fixedToolTip : action ? action.text.replace("&", "") : ""
    onClicked: if (action) action.trigger()
}
