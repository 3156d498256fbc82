import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU

// The column of view buttons, one per row of the sorted buttons model.
Rectangle {
    id: pane
    property string view
    property int topInset: 0
    signal viewChosen(string view)
    signal dropOnRoomsButton(string text)
    color: vorqStyle.leftBarBackground

    readonly property bool projectRooms: configXml ? configXml.projectRoomsEnabled : false
    readonly property int pendingGuests: guestHelper && guestHelper.pendingRequestsCount !== undefined
                                         ? guestHelper.pendingRequestsCount : 0

    KU.MyRoomEnabler {
        id: myRoomEnabler
        xmppConnected: rootWindow.xmppConnected
        myRoomReady: rootWindow.myRoomReady
    }

    function viewOf(type) {
        switch (type) {
        case LeftPaneButtonsModel.ContactsButton: return "contactsView"
        case LeftPaneButtonsModel.RoomsButton: return "roomsView"
        case LeftPaneButtonsModel.HistoryButton: return "historyView"
        case LeftPaneButtonsModel.DialpadButton: return "dialpadView"
        case LeftPaneButtonsModel.DirectoryButton: return "directoryView"
        case LeftPaneButtonsModel.WebButton: return "webButtonView"
        case LeftPaneButtonsModel.SettingsButton: return "settingsView"
        }
        return ""
    }
    function choose(type) {
        var name = viewOf(type)
        if (name === "") return
        viewChosen(name)
        leftpaneButtonsModel.lastActiveView = type
    }
    // The initial view: the one the pane's model remembers.
    function openLastActiveView() {
        if (!leftpaneButtonsModel) return
        var name = viewOf(leftpaneButtonsModel.lastActiveView)
        if (name !== "") viewChosen(name)
    }
    function roomsToolTip() {
        var pending = pendingGuests
        if (pending === 1) return pending + qsTr(" Pending Request to Join") + languageChangeProperty
        if (pending > 1) return pending + qsTr(" Pending Requests to Join") + languageChangeProperty
        var text = projectRooms ? qsTr("Rooms") + "\n" : ""
        if (myRoomReady) text += getMyRoomToolTip()
        return text.trim()
    }
    function toolTipOf(type) {
        if (type === LeftPaneButtonsModel.RoomsButton) return roomsToolTip()
        var text = leftpaneButtonsModel.getToolTip(type) + languageChangeProperty
        if (type === LeftPaneButtonsModel.SettingsButton && callSettingsToolbarHelper) {
            var summary = callSettingsToolbarHelper.getCallSettingsTooltip()
            if (summary !== "") text += "\n" + summary
        }
        return text
    }

    Image {
        id: ownFlag
        objectName: "ownPresenceFlag"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: pane.topInset + 3
        source: ownContact && ownContact.presence
                ? qmlHelper.getPresenceIcon(ownContact.presence.internalPresence, true) : ""
        visible: source !== ""
        height: visible ? implicitHeight : 0
    }

    Column {
        id: buttons
        anchors.top: ownFlag.visible ? ownFlag.bottom : parent.top
        anchors.topMargin: ownFlag.visible ? 3 : pane.topInset
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 3
        Repeater {
            model: leftpaneButtonsSorted
            delegate: LeftPaneButton {
                id: entry
                objectName: "leftPaneButton"
                property int buttonType: model.buttonType
                readonly property bool isRooms: buttonType === LeftPaneButtonsModel.RoomsButton
                imageBase: model.display
                active: pane.view === pane.viewOf(buttonType)
                toolTipText: pane.toolTipOf(buttonType)
                enabled: !isRooms || myRoomEnabler.enabled || (xmppConnected && pane.projectRooms)
                badgeCount: buttonType === LeftPaneButtonsModel.HistoryButton && badgeHandler
                            ? badgeHandler.badgeCount : isRooms ? pane.pendingGuests : 0
                badgeShown: !isRooms || pane.view !== "roomsView"
                onLeftClicked: {
                    if (isRooms && !pane.projectRooms) startMyRoom()
                    else pane.choose(buttonType)
                }
                onRightClicked: {
                    if (buttonType === LeftPaneButtonsModel.ContactsButton) menuHandler.showContactsMenu()
                    else if (buttonType === LeftPaneButtonsModel.HistoryButton) menuHandler.showHistoryMenu()
                    else if (isRooms) menuHandler.showMyRoomMenu(true)
                }
                DropArea {
                    objectName: "roomsDrop"
                    anchors.fill: parent
                    enabled: entry.isRooms && !pane.projectRooms
                    keys: ["application/vorq.contact"]
                    onDropped: {
                        pane.dropOnRoomsButton(drop.getDataAsString("application/vorq.contact"))
                        drop.accept()
                    }
                }
            }
        }
    }
}
