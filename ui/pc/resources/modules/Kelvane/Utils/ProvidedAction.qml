import QtQuick 2.5

// One action of an actions provider by its id. The provider makes its
// actions anew whenever the session's change (a service adding one after
// the window opened) and deletes the old ones: the action is read again
// then, never left pointing at a deleted one.
QtObject {
    id: provided
    property QtObject provider: null
    property int actionId: 0
    property int version: 0
    readonly property QtObject action: provider && version >= 0 ? provider.getActionById(actionId) : null
    property Connections resets: Connections {
        target: provided.provider
        ignoreUnknownSignals: true
        function onModelReset() { provided.version++ }
    }
}
