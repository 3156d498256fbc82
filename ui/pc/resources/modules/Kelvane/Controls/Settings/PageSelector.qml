import QtQuick 2.7
import Kelvane 2.0

// The bar above the preferences that shows the active page; a click opens a
// new list of the model's pages each time, so the rows are read anew.
Rectangle {
    id: selector
    property QtObject settingsModel
    readonly property QtObject activePage: settingsModel ? settingsModel.activePage : null
    readonly property int rowHeight: 30
    readonly property int maximumRows: 10
    property Item dropDown: null
    height: 30
    color: vorqStyle.settingsMenuHeaderBackground

    function openList() {
        closeList()
        dropDown = listComponent.createObject(selector)
        dropDown.forceActiveFocus()
    }
    function closeList() {
        if (dropDown) dropDown.destroy()
        dropDown = null
    }
    function choose(type) {
        closeList()
        if (settingsModel) settingsModel.activatePage(type)
    }

    Image {
        id: icon
        objectName: "pageIcon"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        source: selector.activePage && selector.activePage.iconBase !== ""
                ? selector.activePage.iconBase + "_normal.png" : ""
    }
    Text {
        objectName: "pageTitle"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: selector.activePage ? selector.activePage.title : ""
        color: vorqStyle.settingsMenuHeaderText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 13
    }
    Text {
        objectName: "pageTriangle"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25BC"
        color: vorqStyle.settingsMenuHeaderText
        font.pixelSize: 10
    }
    MouseArea {
        anchors.fill: parent
        onClicked: selector.dropDown ? selector.closeList() : selector.openList()
    }

    Component {
        id: listComponent
        FocusScope {
            id: frame
            objectName: "pageList"
            y: selector.height
            width: selector.width
            height: Math.min(pages.count, selector.maximumRows) * selector.rowHeight + 2
            z: 10
            Keys.onEscapePressed: selector.closeList()

            Rectangle {
                anchors.fill: parent
                border.width: 1
                border.color: vorqStyle.settingsMenuBackgroundStroke
                color: vorqStyle.settingsMenuBackground
            }

            ListView {
                id: pages
                objectName: "pageRows"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                focus: true
                model: selector.settingsModel
                keyNavigationEnabled: true
                currentIndex: 0
                function chooseCurrent() {
                    if (currentItem) selector.choose(currentItem.pageType)
                }
                Keys.onReturnPressed: chooseCurrent()
                Keys.onEnterPressed: chooseCurrent()
                Keys.onSpacePressed: chooseCurrent()
                Component.onCompleted: {
                    for (var row = 0; row < count; ++row) {
                        // Start on the active page's row.
                        var index = model.index(row, 0)
                        if (model.data(index, 3)) currentIndex = row
                    }
                }
                delegate: Rectangle {
                    readonly property int pageType: model.type
                    width: ListView.view.width
                    height: selector.rowHeight
                    color: ListView.isCurrentItem || rowArea.containsMouse ? vorqStyle.settingsMenuHoverBackground
                                                                           : vorqStyle.settingsMenuBackground
                    Image {
                        id: rowIcon
                        objectName: "rowIcon"
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        visible: model.iconBase !== ""
                        source: model.iconBase === "" ? ""
                                : model.iconBase + (model.active ? "_list_active.png" : "_list_normal.png")
                    }
                    Text {
                        objectName: "rowTitle"
                        anchors.left: rowIcon.right
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.title
                        color: model.active ? vorqStyle.settingsMenuActiveText : vorqStyle.settingsMenuText
                        font.family: vorqStyle.fontFamily
                        font.pixelSize: 12
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: selector.choose(model.type)
                    }
                }
            }
        }
    }
}
