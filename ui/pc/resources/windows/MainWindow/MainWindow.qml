import QtQuick 2.3
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The main window's page: the in-window menu bar over the window's menus
// and the views the window switches between. Least form: the views are
// empty; completed with the main page.
K.Window {
    id: window
    width: 245
    height: 480

    color: vorqStyle.whiteBackground

    property int voiceMailMessagesCount: 0

    function clearSearchField() {}
    function setSearchFieldFocused() {}
    function windowResized() {}

    Item {
        id: activeView
        objectName: "activeView"
        anchors.fill: parent
        state: "contactsView"
        states: [
            State { name: "contactsView" },
            State { name: "roomsView" },
            State { name: "historyView" },
            State { name: "directoryView" },
            State { name: "dialpadView" },
            State { name: "webButtonView" },
            State { name: "settingsView" }
        ]
    }
}
