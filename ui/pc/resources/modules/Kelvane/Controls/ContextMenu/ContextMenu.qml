import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0

// A pop-up menu built from a native menu model: entries, separators and
// sub-menus; rebuilt whenever the model changes.
Controls.Menu {
    id: menu
    property QtObject menuModel
    // How often the entries were built, for whoever watches it.
    property int builds: 0

    onMenuModelChanged: rebuild()
    Component.onCompleted: rebuild()

    property Connections modelWatch: Connections {
        target: menu.menuModel
        ignoreUnknownSignals: true
        onRowsInserted: menu.rebuild()
        onRowsRemoved: menu.rebuild()
        onRowsMoved: menu.rebuild()
        onModelReset: menu.rebuild()
    }

    property Component entryComponent: Component {
        Controls.MenuItem {
            property QtObject source
            text: source ? source.text : ""
            enabled: source ? source.enabled : false
            visible: source ? source.visible : false
            checkable: source ? source.checkable : false
            checked: source ? source.checked : false
            onTriggered: if (source) source.trigger()
        }
    }

    function fill(target, model) {
        if (!model) return
        for (var i = 0; i < model.count; ++i) {
            var item = model.getItemAt(i)
            if (!item) continue
            if (item.itemType === ItemType.ESeparator) {
                target.addSeparator()
            } else if (item.itemType === ItemType.EMenu) {
                var sub = target.addMenu(item.text)
                fill(sub, item.menuModel)
            } else {
                target.insertItem(target.items.length, entryComponent.createObject(target, { source: item }))
            }
        }
    }
    function rebuild() {
        while (menu.items.length > 0) menu.removeItem(menu.items[0])
        fill(menu, menuModel)
        builds = builds + 1
    }
}
