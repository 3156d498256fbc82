import QtQuick 2.5

// The enable states of the sharing actions, from the window's communication
// session, its collaboration object and its screen-share handler.
QtObject {
    property QtObject session
    property QtObject meshtide
    property QtObject shareHandler
    readonly property bool sharing: shareHandler ? !!shareHandler.sharing : false
    readonly property bool paused: shareHandler ? !!shareHandler.paused : false
    readonly property bool collaborationActive: meshtide ? !!meshtide.active : false
    readonly property bool startShareEnabled: session !== null && !sharing && !collaborationActive
    readonly property bool pauseShareEnabled: sharing && !paused
    readonly property bool resumeShareEnabled: sharing && paused
    readonly property bool stopShareEnabled: sharing
    readonly property bool participantsEnabled: session !== null
}
