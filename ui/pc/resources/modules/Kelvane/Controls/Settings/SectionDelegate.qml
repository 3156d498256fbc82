import QtQuick 2.5

// One section of a page: its header, its items and a divider. When the
// section is activated it takes the focus and asks to be scrolled into view.
Column {
    id: delegate
    property QtObject section
    signal scrollRequested(Item delegate)
    spacing: 6

    Text {
        objectName: "sectionHeader"
        width: parent.width
        text: delegate.section ? delegate.section.header : ""
        height: text === "" ? 0 : implicitHeight
        visible: text !== ""
        color: vorqStyle.settingsHeaderText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 13
        font.bold: true
    }
    SettingsColumn {
        width: parent.width
        items: delegate.section ? delegate.section.items : []
    }
    Rectangle {
        width: parent.width
        height: 1
        color: vorqStyle.settingsDivider
    }
    Connections {
        target: delegate.section
        function onActivated() {
            var next = delegate.nextItemInFocusChain(true)
            if (next) next.forceActiveFocus()
            delegate.scrollRequested(delegate)
        }
    }
}
