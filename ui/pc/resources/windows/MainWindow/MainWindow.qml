import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The main window's page: the left pane of views, the error banner, the own
// presence, the active communications, the search bar, the views, the
// executive selector, the communication buttons and the web banner. Input
// becomes calls on the window (the context object) and its helpers.
K.Window {
    id: window
    width: 245
    height: 480

    color: vorqStyle.whiteBackground

    property int voiceMailMessagesCount: 0
    property int presenceX: 0
    property int presenceY: 0
    // How long the mouse rests on a contact before its card shows, and how
    // long an added contact's row reads "Contact Added"; tests shorten them.
    property int hoverCardDelay: 200
    property int contactAddedDuration: 1400

    signal selectionChanged(string text)

    function setInitialFocus() {
        if (activeView.state === "contactsView" || activeView.state === "directoryView")
            contactList.takeFocus()
        else if (activeView.state === "historyView")
            historyContainer.forceActiveFocus()
    }
    function clearSearchField() { searchBar.text = "" }
    function setSearchFieldFocused() { searchBar.takeFocus() }
    function windowResized() { pageToolTip.hideToolTip() }

    function showsSearchBar(view) {
        return view === "contactsView" || view === "roomsView" || view === "directoryView"
    }
    function rowCountOf(model) { return model ? model.rowCount() : 0 }

    ToolTip { id: pageToolTip }

    // Row counts that QML can bind to.
    Repeater { id: errorRows; model: errorInfoModel; delegate: Item {} }
    Repeater { id: executiveRows; model: executivesModel; delegate: Item {} }

    ErrorBanner {
        id: errorBanner
        objectName: "errorBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: errorRows.count * 20
        // Over the left pane, which runs up to the top beneath it.
        z: 1
        Behavior on height { NumberAnimation { duration: 300 } }
    }

    LeftPane {
        id: leftPane
        objectName: "leftPane"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: executiveSelector.visible ? executiveSelector.top : bottomBar.top
        width: 33
        topInset: errorBanner.height > 0 ? errorBanner.height + 2 : 0
        view: activeView.state
        onViewChosen: activeView.state = view
        onDropOnRoomsButton: startMyRoom(text)
    }

    Item {
        id: column
        anchors.left: leftPane.right
        anchors.right: parent.right
        anchors.top: errorBanner.bottom
        anchors.bottom: leftPane.bottom

        OwnPresence {
            id: ownPresence
            objectName: "ownPresence"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: ownPresenceExpanded ? 63 : 0
            visible: height > 0
            clip: true
            Behavior on height { NumberAnimation { duration: 300 } }
            contact: ownContact
        }

        ActiveCommunications {
            id: activeComms
            objectName: "activeCommunications"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: ownPresence.bottom
            leftPaneHeight: leftPane.height
            view: activeView.state
            onDropped: clearSearchField()
            onDialpadFocusWanted: dialpad.field.forceActiveFocus()
        }

        SearchBar {
            id: searchBar
            objectName: "searchBarRow"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: activeComms.bottom
            visible: showsSearchBar(activeView.state)
            height: visible ? 34 : 0
            view: activeView.state
        }

        Item {
            id: activeView
            objectName: "activeView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchBar.bottom
            anchors.bottom: parent.bottom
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
            onStateChanged: {
                console.log("State changed: " + state)
                if (state === "historyView" && timelinefilterflag === TimelineFilter.Call)
                    fetchCallLogs()
                if (state === "roomsView" && chatRoomsFilter)
                    chatRoomsFilter.clearAndFetchRooms()
            }

            ContactList {
                id: contactList
                objectName: "contactList"
                anchors.fill: parent
                visible: activeView.state === "contactsView" || activeView.state === "directoryView"
                searchText: searchBar.text
                hoverCardDelay: window.hoverCardDelay
                contactAddedDuration: window.contactAddedDuration
            }
            Loader {
                id: roomsList
                objectName: "roomsList"
                anchors.fill: parent
                active: chatRoomsFilter !== null && chatRoomsFilter !== undefined
                visible: activeView.state === "roomsView"
                sourceComponent: RoomsList { model: chatRoomsFilter }
            }
            HistoryContainer {
                id: historyContainer
                objectName: "historyContainer"
                anchors.fill: parent
                visible: activeView.state === "historyView"
                voiceMailMessagesCount: window.voiceMailMessagesCount
            }
            Loader {
                objectName: "webLinksView"
                anchors.fill: parent
                active: activeView.state === "webButtonView"
                sourceComponent: WebLinksView {}
            }
            Dialpad {
                id: dialpad
                objectName: "dialpad"
                anchors.fill: parent
                visible: activeView.state === "dialpadView"
            }
            Loader {
                objectName: "settingsContainer"
                anchors.fill: parent
                active: activeView.state === "settingsView"
                sourceComponent: K.SettingsContainer { settingsModel: rootWindow.settingsModel }
            }
        }
    }


    ExecutiveSelector {
        id: executiveSelector
        objectName: "executiveSelector"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        visible: executivesModel !== null && executivesModel !== undefined && executiveRows.count > 1
                 && (activeView.state === "contactsView" || activeView.state === "dialpadView")
        height: visible ? 20 : 0
    }

    Item {
        id: bottomBar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bannerLoader.top
        height: 35
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: vorqStyle.whiteDivider
        }
        K.CommunicationButtons {
            objectName: "communicationButtons"
            anchors.left: parent.left
            anchors.leftMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            visible: activeView.state !== "dialpadView"
            model: actionsProvider
            provider: actionsProvider
        }
        Loader {
            objectName: "volumeSlider"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            active: mediaVolumeHelper !== null && mediaVolumeHelper !== undefined
            sourceComponent: K.VolumeSlider { volumeHelper: mediaVolumeHelper }
        }
    }

    Loader {
        id: bannerLoader
        objectName: "bannerLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        readonly property bool shown: configXml !== null && configXml !== undefined
                                      && configXml.bannerEnabled && configXml.bannerUrl !== ""
                                      && configXml.bannerHeight > 0
        height: shown ? configXml.bannerHeight : 0
        active: shown
        source: shown ? "Banner.qml" : ""
        onLoaded: window.setInitialFocus()
    }

    Component.onCompleted: leftPane.openLastActiveView()
}
