import QtQuick 2.5
import QtQuick.Dialogs 1.2 as Dialogs
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Styles 2.0

// The style view: every named colour with a swatch and its text, the font row
// on request, and the table's buttons.
Rectangle {
    id: root
    // Wide enough for the button row, which does not fit in the smallest width.
    width: Math.max(375, buttons.width + 20)
    height: 400
    color: vorqStyle.whiteBackground

    // Read once: the names do not change while the window lives.
    readonly property var names: vorqStyle.colorNames
    readonly property alias list: list
    readonly property string proposedExportName: fontSelectorVisible ? "style.csv" : "colors.csv"
    readonly property var moveKeys: [Qt.Key_Tab, Qt.Key_Backtab, Qt.Key_Enter, Qt.Key_Return, Qt.Key_Up, Qt.Key_Down]

    ControlStyles { id: styles }

    function isMoveKey(key) { return moveKeys.indexOf(key) >= 0 }
    // Up and Backtab move up, the others down; both ends wrap.
    function moveCurrent(key) {
        var step = (key === Qt.Key_Backtab || key === Qt.Key_Up) ? -1 : 1
        list.currentIndex = (list.currentIndex + step + list.count) % list.count
        if (list.currentItem) list.currentItem.focusField()
    }

    ListView {
        id: list
        objectName: "colorList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: fontRow.top
        anchors.margins: 6
        clip: true
        model: root.names
        currentIndex: 0
        highlightMoveDuration: 0
        highlight: Rectangle { color: vorqStyle.activeBackground }
        delegate: Item {
            id: row
            objectName: "colorRow"
            width: list.width
            height: 22
            readonly property string colorName: modelData
            property color rowColor: vorqStyle.getColor(modelData)
            readonly property string colorText: String(rowColor).toUpperCase()
            readonly property bool isCurrent: ListView.isCurrentItem
            function focusField() { field.forceActiveFocus() }
            function commit() {
                if (field.text !== colorText) vorqStyle.setColor(colorName, field.text)
            }

            Connections {
                target: vorqStyle
                function onColorsChanged() {
                    row.rowColor = vorqStyle.getColor(row.colorName)
                    field.text = row.colorText
                }
            }
            MouseArea {
                anchors.fill: parent
                onPressed: list.currentIndex = index
            }
            Text {
                objectName: "colorLabel"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: row.colorName
                font.bold: /^group\d_/.test(row.colorName)
                font.family: vorqStyle.fontFamily
                color: row.isCurrent ? vorqStyle.whiteText : vorqStyle.darkText
            }
            Rectangle {
                objectName: "swatch"
                anchors.right: field.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 50
                height: 16
                color: row.rowColor
                border.width: 1
                border.color: vorqStyle.mediumDivider
            }
            K.TextField {
                id: field
                objectName: "colorField"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 20
                text: row.colorText
                style: styles.textFieldStyle
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
                Keys.onPressed: {
                    if (!root.isMoveKey(event.key)) return
                    event.accepted = true
                    row.commit()
                    root.moveCurrent(event.key)
                }
            }
        }
    }

    Item {
        id: fontRow
        objectName: "fontRow"
        visible: fontSelectorVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.margins: 6
        height: visible ? 22 : 0
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Font name") + languageChangeProperty
            font.bold: true
            font.family: vorqStyle.fontFamily
            color: vorqStyle.darkText
        }
        K.TextField {
            id: fontField
            objectName: "fontField"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 160
            height: 20
            text: vorqStyle.fontFamily
            style: styles.textFieldStyle
            Keys.onPressed: {
                if (!root.isMoveKey(event.key)) return
                event.accepted = true
                vorqStyle.fontFamily = text
            }
        }
    }

    Row {
        id: buttons
        objectName: "buttons"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: 40
        spacing: 10
        K.TextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Randomize all") + languageChangeProperty
            onClicked: vorqStyle.randomizeAll()
        }
        K.TextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Invert all") + languageChangeProperty
            onClicked: vorqStyle.invertAll()
        }
        K.TextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Defaults") + languageChangeProperty
            onClicked: vorqStyle.setDefaults()
        }
        K.TextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Import") + languageChangeProperty
            onClicked: importDialog.open()
        }
        K.TextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Export") + languageChangeProperty
            onClicked: root.openExport()
        }
    }

    function openExport() {
        exportDialog.folder = exportDialog.shortcuts.documents + "/" + proposedExportName
        exportDialog.open()
    }
    // Chosen files go to the window's signals, which the style serves.
    function exportTo(url) { rootWindow.exportCsv(url, fontSelectorVisible) }
    function importFrom(url) { rootWindow.importCsv(url) }

    Dialogs.FileDialog {
        id: importDialog
        objectName: "importDialog"
        selectExisting: true
        selectMultiple: false
        nameFilters: ["*.csv"]
        onAccepted: root.importFrom(fileUrl)
    }
    Dialogs.FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        selectExisting: false
        nameFilters: ["*.csv"]
        defaultSuffix: "csv"
        onAccepted: root.exportTo(fileUrl)
    }
}
