import QtQuick 2.5
import Kelvane 2.0

// The column of view buttons; the calendar comes first where the room has
// one, else the search.
Column {
    id: selector
    property string currentView: rootWindow.calendarIntegrationEnabled ? "calendar" : "search"
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)

    function choose(view) {
        currentView = view
        if (view === "dialpad") rootWindow.onDialpadViewEntered()
    }

    Repeater {
        model: [
            { view: "calendar", name: QT_TR_NOOP("Calendar") },
            { view: "search", name: QT_TR_NOOP("Search") },
            { view: "dialpad", name: QT_TR_NOOP("Dialpad") },
            { view: "about", name: QT_TR_NOOP("About") }
        ]
        delegate: Rectangle {
            objectName: "viewButton_" + modelData.view
            readonly property string text: qsTr(modelData.name) + rootWindow.languageChangeProperty
            readonly property bool checked: selector.currentView === modelData.view
            visible: modelData.view !== "calendar" || rootWindow.calendarIntegrationEnabled
            enabled: modelData.view !== "dialpad" || rootWindow.actionsProvider !== null
            width: sizeHelper.getSize(SizeHelper.SelectorButtonSize)
            height: visible ? sizeHelper.getSize(SizeHelper.SelectorButtonSize) : 0
            radius: 6
            opacity: enabled ? 1.0 : 0.4
            color: checked ? vorqStyle.conferenceRoomButtonActive : vorqStyle.conferenceRoomButtonNormal
            border.width: 1
            border.color: vorqStyle.conferenceRoomButtonStroke
            Text {
                objectName: "viewButtonText"
                anchors.centerIn: parent
                text: parent.text
                color: vorqStyle.conferenceRoomWhiteText
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: selector.choose(modelData.view)
            }
        }
    }
}
