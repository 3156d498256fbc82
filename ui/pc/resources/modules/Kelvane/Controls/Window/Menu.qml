import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0

// A menu built from a native menu model (entries, separators, sub-menus) that
// follows the model's rows. In the in-window menu bar it is bound to the
// native menu item whose sub-menu it shows.
Controls.Menu {
    id: menu
    property QtObject menuItem
    property QtObject menuModel: menuItem ? menuItem.menuModel : null
    // How often the entries were built, for whoever watches it.
    property int builds: 0
    title: menuItem ? menuItem.text : ""
    visible: menuItem ? menuItem.visible : true
    enabled: menuItem ? menuItem.enabled : true

    onMenuModelChanged: content.rebuild()
    Component.onCompleted: content.rebuild()

    property Connections modelWatch: Connections {
        target: menu.menuModel
        ignoreUnknownSignals: true
        function onRowsInserted() { content.rebuild() }
        function onRowsRemoved() { content.rebuild() }
        function onRowsMoved() { content.rebuild() }
        function onModelReset() { content.rebuild() }
    }
    property QtObject content: QtObject {
        id: content
        property Component entry: Component {
            Controls.MenuItem {
                property QtObject source
                // The key for the style's own column, which it measures, as
                // text only: this shadows the item's key property, so no key
                // is registered (the window's menu shortcuts handle them; a
                // second one would make every key ambiguous).
                property string shortcut: source ? source.shortcutText : ""
                text: source ? source.text : ""
                enabled: source ? source.enabled : false
                visible: source ? content.shown(source) : false
                checkable: source ? source.checkable : false
                checked: source ? source.checked : false
                onTriggered: if (source) source.trigger()
            }
        }
        // An entry without a text (a row whose text nothing gave) would
        // only be empty space.
        function shown(item) { return item.visible && item.text !== "" }
        // Whether an entry of the model's rows first..last (separators
        // aside) shows.
        function shows(model, first, last) {
            for (var i = first; i <= last; ++i) {
                var item = model.getItemAt(i)
                if (item && item.itemType !== ItemType.ESeparator && shown(item)) return true
            }
            return false
        }
        function nextSeparator(model, from) {
            for (var i = from; i < model.count; ++i) {
                var item = model.getItemAt(i)
                if (item && item.itemType === ItemType.ESeparator) return i
            }
            return model.count
        }
        // A separator shows only between entries that show: after some
        // entry and before the next group's, so that hidden entries leave
        // neither a doubled line nor one at the end.
        function separatorShows(model, at) {
            return shows(model, 0, at - 1) && shows(model, at + 1, nextSeparator(model, at + 1) - 1)
        }
        function fill(target, model) {
            if (!model) return
            for (var i = 0; i < model.count; ++i) {
                var item = model.getItemAt(i)
                if (!item) continue
                if (item.itemType === ItemType.ESeparator) {
                    target.addSeparator()
                    var separator = target.items[target.items.length - 1]
                    separator.visible = Qt.binding(function(m, at) {
                        return function() { return separatorShows(m, at) }
                    }(model, i))
                } else if (item.itemType === ItemType.EMenu) {
                    fill(target.addMenu(item.text), item.menuModel)
                } else {
                    target.insertItem(target.items.length, entry.createObject(target, { source: item }))
                }
            }
        }
        function rebuild() {
            while (menu.items.length > 0) menu.removeItem(menu.items[0])
            fill(menu, menu.menuModel)
            menu.builds = menu.builds + 1
        }
    }
}
