import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0

// A menu built from a native menu model (entries, separators, sub-menus) that
// follows the model's rows. In the in-window menu bar it is bound to the
// native menu item whose sub-menu it shows. Each sub-menu is a menu of this
// kind bound to its entry, so a change to one model rebuilds only the menu
// that shows it. A sub-menu is a row of its parent's drawn list, whose rows
// see their menu's properties by name: its builder is named so that it
// hides none of the names the rows use (as "content").
Controls.Menu {
    id: menu
    property QtObject menuItem
    property QtObject menuModel: menuItem ? menuItem.menuModel : null
    title: menuItem ? menuItem.text : ""
    // Shown whatever its entry's visibility: a call window's Communication
    // menu would otherwise be left empty while its call has no actions.
    enabled: menuItem ? menuItem.enabled : true

    onMenuModelChanged: builder.rebuild()
    Component.onCompleted: builder.rebuild()

    property Connections modelWatch: Connections {
        target: menu.menuModel
        ignoreUnknownSignals: true
        function onRowsInserted() { builder.rebuild() }
        function onRowsRemoved() { builder.rebuild() }
        function onRowsMoved() { builder.rebuild() }
        function onModelReset() { builder.rebuild() }
    }
    property QtObject builder: QtObject {
        id: builder
        // A model that changes while it is read (an entry made from a row
        // can change the rows) is read again once the reading is over,
        // never from inside it.
        property bool building: false
        property bool pending: false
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
                visible: source ? builder.shown(source) : false
                checkable: source ? source.checkable : false
                checked: source ? source.checked : false
                onTriggered: if (source) source.trigger()
            }
        }
        // This file's own type, for sub-menus; made on the first one.
        property Component subMenu: null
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
        function addSubMenu(item) {
            if (!subMenu) subMenu = Qt.createComponent("Menu.qml")
            var sub = subMenu.createObject(menu, { menuItem: item })
            if (sub) menu.insertItem(menu.items.length, sub)
            else console.warn("Menu: no sub-menu for " + item.text + ": " + subMenu.errorString())
        }
        function fill(model) {
            for (var i = 0; i < model.count; ++i) {
                var item = model.getItemAt(i)
                if (!item) continue
                if (item.itemType === ItemType.ESeparator) {
                    menu.addSeparator()
                    var separator = menu.items[menu.items.length - 1]
                    separator.visible = Qt.binding(function(m, at) {
                        return function() { return separatorShows(m, at) }
                    }(model, i))
                } else if (item.itemType === ItemType.EMenu) {
                    addSubMenu(item)
                } else {
                    menu.insertItem(menu.items.length, entry.createObject(menu, { source: item }))
                }
            }
        }
        // Takes out every entry. What this menu made goes with it; a
        // sub-menu first lets go of its model, so it no longer follows it.
        // The separators are the menu's own: unbound, they stay hidden.
        function clear() {
            while (menu.items.length > 0) {
                var old = menu.items[0]
                menu.removeItem(old)
                if (old.hasOwnProperty("menuModel")) {
                    old.menuItem = null
                    old.destroy()
                } else if (old.hasOwnProperty("source")) {
                    old.destroy()
                } else {
                    old.visible = false
                }
            }
        }
        function rebuild() {
            if (building) {
                if (!pending) {
                    pending = true
                    Qt.callLater(rebuildPending)
                }
                return
            }
            building = true
            pending = false
            try {
                clear()
                if (menu.menuModel) fill(menu.menuModel)
            } finally {
                building = false
            }
        }
        function rebuildPending() {
            if (pending) rebuild()
        }
    }
}
