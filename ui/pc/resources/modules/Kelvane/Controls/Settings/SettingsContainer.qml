import QtQuick 2.7
import Kelvane 2.0
import "../ScrollBar"

// The preferences over a settings model: the page selector and the active
// page's sections in a scrolling column. Opening shows the page shown last
// (General the first time); closing deactivates the pages.
FocusScope {
    id: container
    property QtObject settingsModel
    readonly property QtObject activePage: settingsModel ? settingsModel.activePage : null
    readonly property int sectionSpacing: 10

    // Brings an activated section into view when the content is taller than
    // the view: its top just below the view's top, or the content's end at
    // the view's end when the rest is shorter than the view.
    function scrollIntoView(delegate) {
        if (view.contentHeight <= view.height) return
        if (view.contentHeight - delegate.y < view.height)
            view.contentY = view.contentHeight - view.height
        else
            view.contentY = Math.max(0, delegate.y - container.sectionSpacing / 2)
    }

    PageSelector {
        id: selector
        z: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        settingsModel: container.settingsModel
    }
    Flickable {
        id: view
        objectName: "sectionsView"
        anchors.top: selector.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: sections.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            objectName: "sectionsColumn"
            x: 10
            width: view.width - 20
            spacing: container.sectionSpacing
            topPadding: container.sectionSpacing
            Repeater {
                model: container.activePage ? container.activePage.sections : []
                delegate: SectionDelegate {
                    width: sections.width
                    section: modelData
                    onScrollRequested: container.scrollIntoView(delegate)
                }
            }
        }
    }
    ScrollBar {
        flickable: view
    }

    Component.onCompleted: {
        if (settingsModel)
            settingsModel.activatePage(activePage ? activePage.type : SettingsPageType.General)
    }
    Component.onDestruction: {
        if (settingsModel) settingsModel.activatePage(SettingsPageType.Invalid)
    }
}
