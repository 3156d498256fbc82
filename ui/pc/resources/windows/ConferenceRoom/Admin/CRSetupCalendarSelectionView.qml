import QtQuick 2.5
import Kelvane 2.0

CRSetupPage {
    id: page
    objectName: "CRSetupCalendarSelectionView"
    readonly property QtObject manager: rootWindow.calendarManager
    readonly property var calendars: manager ? manager.calendarListModel : null
    Component.onCompleted: if (manager) manager.fetchCalendarList()
    CRSetupText {
        width: parent.width
        text: qsTr("Choose the calendar for this conference room.") + rootWindow.languageChangeProperty
    }
    CRSetupList {
        objectName: "calendarList"
        model: page.calendars
        checkedIndex: page.calendars ? page.calendars.selectedIndex : -1
        rowText: function (row) { return row.display }
        onChosen: if (page.calendars) page.calendars.calendarSelected(index)
    }
}
