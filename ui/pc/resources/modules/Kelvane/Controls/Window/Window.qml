import QtQuick 2.5

// The root of a window's QML: a content area and, where the platform has no
// global menu bar, an in-window menu bar filled from a native menu model.
FocusScope {
    id: window
    default property alias content: contentArea.data
    property alias contentArea: contentArea
    property QtObject menuModel: typeof menuBarHandler !== "undefined" && menuBarHandler ? menuBarHandler.menuModel : null
    // The window's bit among the entries' window contexts.
    property int windowContext: typeof menuBarHandler !== "undefined" && menuBarHandler ? menuBarHandler.windowContext : 0
    readonly property bool hasMenuBar: Qt.platform.os !== "osx"
    property color color: vorqStyle.whiteBackground
    // The width its menu bar needs to show every title whole.
    function menuBarWidth() { return menuBarLoader.item ? menuBarLoader.item.wholeWidth() : 0 }

    Rectangle {
        anchors.fill: parent
        color: window.color
    }
    Loader {
        id: menuBarLoader
        objectName: "menuBarLoader"
        active: window.hasMenuBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        sourceComponent: MenuBar {
            menuModel: window.menuModel
            onAltPressedChanged: rootWindow.altPressed = altPressed
            onFocusOut: rootWindow.menuBarFocusOut()
        }
    }
    Item {
        id: contentArea
        objectName: "contentArea"
        focus: true
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuBarLoader.item ? menuBarLoader.bottom : parent.top
        anchors.bottom: parent.bottom
    }
    // The entries' keys, which native menus never see here.
    MenuShortcuts {
        objectName: "menuShortcuts"
        menuModel: window.hasMenuBar ? window.menuModel : null
        windowContext: window.windowContext
    }
    // Keys go to the menu bar first, then to the content.
    Keys.forwardTo: menuBarLoader.item ? [menuBarLoader.item, contentArea] : [contentArea]
}
