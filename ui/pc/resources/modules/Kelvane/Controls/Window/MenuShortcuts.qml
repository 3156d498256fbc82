import QtQuick 2.5

// One window shortcut for every key of the entries of a menu tree that
// belong to the window: native menu actions never see keys while a QML
// window is active. Entries that share a key (one command in two menus)
// share its shortcut, which runs the first of them that is enabled and
// visible. The set follows rows that come and go, closed sub-menus included.
Item {
    id: shortcuts
    property QtObject menuModel
    property int windowContext: 0
    // The shortcuts now made, for whoever counts them.
    property int count: 0
    property var made: []
    property int generation: 0

    onMenuModelChanged: rebuild()
    onWindowContextChanged: rebuild()
    Component.onCompleted: rebuild()

    property Component shortcutComponent: Component {
        Shortcut {
            property var sources: []
            property int generation: -1
            readonly property QtObject ready: {
                for (var i = 0; i < sources.length; ++i)
                    if (sources[i] && sources[i].enabled && sources[i].visible) return sources[i]
                return null
            }
            sequence: sources.length > 0 ? sources[0].shortcutText : ""
            // destroy() waits for the event loop, and a set a rebuild left
            // behind would make its keys ambiguous until then.
            enabled: generation === shortcuts.generation && ready !== null
            context: Qt.WindowShortcut
            onActivated: if (ready) ready.deferredTrigger()
        }
    }
    property Component watchComponent: Component {
        Connections {
            ignoreUnknownSignals: true
            function onRowsInserted() { rebuildTimer.restart() }
            function onRowsRemoved() { rebuildTimer.restart() }
            function onRowsMoved() { rebuildTimer.restart() }
            function onModelReset() { rebuildTimer.restart() }
        }
    }
    // One rebuild for a burst of row changes.
    Timer {
        id: rebuildTimer
        interval: 0
        onTriggered: shortcuts.rebuild()
    }

    function collect(model, into) {
        if (!model) return
        into.watched.push(model)
        for (var i = 0; i < model.count; ++i) {
            var item = model.getItemAt(i)
            if (!item || item.separator) continue
            if (item.menuModel) collect(item.menuModel, into)
            if ((item.windowContext & windowContext) === 0 || item.shortcutText === "") continue
            if (!into.byKey.hasOwnProperty(item.shortcutText)) {
                into.byKey[item.shortcutText] = []
                into.keys.push(item.shortcutText)
            }
            into.byKey[item.shortcutText].push(item)
        }
    }
    function rebuild() {
        ++generation
        var old = made
        made = []
        for (var i = 0; i < old.length; ++i) old[i].destroy()
        var found = { watched: [], keys: [], byKey: {} }
        collect(menuModel, found)
        var objects = []
        for (var w = 0; w < found.watched.length; ++w)
            objects.push(watchComponent.createObject(shortcuts, { target: found.watched[w] }))
        for (var k = 0; k < found.keys.length; ++k)
            objects.push(shortcutComponent.createObject(shortcuts, {
                sources: found.byKey[found.keys[k]], generation: generation }))
        // A rebuild run from within this one has made its own set meanwhile.
        made = made.concat(objects)
        count = found.keys.length
    }
}
