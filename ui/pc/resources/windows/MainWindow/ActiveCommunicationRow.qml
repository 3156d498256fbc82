import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One ongoing communication: its title, its state, the call's buttons or
// the answer buttons, "More"; DTMF from the keyboard and drops of contacts.
FocusScope {
    id: row
    objectName: "activeRow"
    property QtObject session
    property bool selected: false
    property bool isLast: false
    property int rowIndex: -1
    property bool dialpadShown: false
    property QtObject clipboard
    signal droppedOn()
    signal dialpadFocusWanted()
    height: 35

    readonly property QtObject call: session ? session.call : null
    readonly property QtObject chat: session ? session.chat : null
    readonly property int callState: call ? call.state : 0
    readonly property bool isWaiting: call !== null && (callState === Call.Incoming || callState === Call.IncomingWaiting)
    readonly property bool showsCallButtons: call !== null && !isWaiting
    readonly property bool isTeqa: call !== null && (call.type === Call.TeqaCall || call.type === Call.TeqaConference)
    property bool pressSelected: false

    function windowAction(type) { return session ? menuHandler.getCommsWindowAction(session, type) : null }
    function sessionActionRunnable(id) {
        var provider = session ? session.actionsProvider : null
        var action = provider ? provider.getActionById(id) : null
        return action !== null && action !== undefined && action.runnable
    }
    function runWindowAction(type) {
        var action = windowAction(type)
        if (action && action.enabled) action.trigger()
    }

    // A room renamed, or given a new subject, is named anew.
    property int subjectChanges: 0
    // The status line of a chat is its newest message.
    property int messageChanges: 0
    Connections {
        target: row.session ? row.session.chat : null
        ignoreUnknownSignals: true
        function onSubjectChanged() { row.subjectChanges++ }
        function onLastMessageChanged() { row.messageChanges++ }
    }
    readonly property string title: {
        formCommunicationTitleChangeProperty
        languageChangeProperty
        subjectChanges
        return session && commsSessionUiHelper ? commsSessionUiHelper.getFormCommunicationTitle(session) : ""
    }
    readonly property string statusText: {
        languageChangeProperty
        messageChanges
        if (!session) return ""
        if (call && (callState === Call.Active || callState === Call.Established || callState === Call.UpdatingVideo))
            return call.isExecutive && call.executiveName !== "" ? "%1 (%2)".arg(call.timer).arg(call.executiveName)
                                                                 : call.timer
        if (call && !(session.state & CommunicationSession.Meshtide))
            return commsSessionUiHelper ? commsSessionUiHelper.getCallStateText(callState) : ""
        return commsSessionUiHelper ? commsSessionUiHelper.getCommunicationStatusTip(session) : ""
    }

    onSelectedChanged: {
        if (!selected) return
        if (dialpadShown) {
            dialpadFocusWanted()
        } else {
            if (focusHelper) focusHelper.activeCommsItemSelected()
            row.forceActiveFocus()
        }
    }

    // Typed dial characters go to a call that is not idle.
    Keys.onPressed: {
        if (!call || callState === Call.NotInCall || event.isAutoRepeat) return
        if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_V) {
            var text = clipboard ? clipboard.getDialpadText(true, false) : ""
            if (text !== "") call.appendDTMFSequence(text)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            call.appendDTMFSequence("#")
            event.accepted = true
        } else if (event.text.length === 1 && "0123456789*#,".indexOf(event.text) >= 0) {
            call.appendDTMFSequence(event.text)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: row.selected ? vorqStyle.activeBackground : mouse.containsMouse ? vorqStyle.hoverBackground : "transparent"
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: buttons.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "activeTitle"
            width: parent.width
            text: row.title
            elide: Text.ElideRight
            color: row.selected ? vorqStyle.whiteText : vorqStyle.darkText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
        }
        Row {
            spacing: 3
            Image {
                objectName: "newMessageIcon"
                visible: row.chat !== null && row.chat.unreadMessageCount > 0 && !row.showsCallButtons
                source: visible ? "qrc:/windows/MainWindow/ActiveCommunications/newmsg.png" : ""
            }
            Rectangle {
                objectName: "recordingIndicator"
                visible: row.call !== null && row.call.callRecordingState === Call.Recording
                width: 8
                height: 8
                radius: 4
                color: vorqStyle.redText
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "activeStatus"
                text: row.statusText
                color: row.selected ? vorqStyle.listSecondLineActiveText : vorqStyle.listSecondLineText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
        }
    }

    // What a drag of the row carries: both lists' selections.
    Item {
        id: dragProxy
        objectName: "activeDragProxy"
        property string dragText
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "application/vorq.activecomm.contact": dragText })
        Drag.active: mouse.drag.active
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        drag.target: dragProxy
        onPressed: {
            row.pressSelected = false
            if (mouse.button !== Qt.RightButton && !row.selected) {
                activeSelectionHandler.select(row.rowIndex, mouse.modifiers)
                row.pressSelected = true
            }
            if (mouse.button !== Qt.RightButton)
                dragProxy.dragText = activeCommsDragDropHandler.mergeSelections(activeSelectionHandler.selectionAsString(),
                                                                                selectionHandler.selectionAsString())
        }
        onClicked: {
            if (mouse.button === Qt.RightButton) {
                if (!row.selected) activeSelectionHandler.select(row.rowIndex, mouse.modifiers)
                menuHandler.showActiveCommsPopupMenu()
            } else if (!row.pressSelected) {
                activeSelectionHandler.select(row.rowIndex, mouse.modifiers)
            }
        }
        onDoubleClicked: if (mouse.button === Qt.LeftButton && row.session) row.session.activated()
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        spacing: 3

        // Answering a call that waits for the user.
        Row {
            objectName: "answerButtons"
            visible: row.isWaiting
            spacing: 3
            ActiveCallButton {
                objectName: "answerButton"
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_answer"
                toolTipText: qsTr("Answer") + languageChangeProperty
                onClicked: {
                    var provider = row.session.actionsProvider
                    var action = provider ? provider.getActionById(row.isTeqa ? Action.AnswerCallFromPhone : Action.AnswerCall) : null
                    if (action) action.trigger()
                }
            }
            ActiveCallButton {
                objectName: "declineButton"
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_decline"
                toolTipText: qsTr("Decline") + languageChangeProperty
                onClicked: row.call.close()
            }
        }

        // The call's own buttons, where the menu handler offers them.
        Row {
            objectName: "callButtons"
            visible: row.showsCallButtons
            spacing: 3
            ActiveCallButton {
                objectName: "hangUpButton"
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_hangup"
                toolTipText: qsTr("Hang Up") + languageChangeProperty
                enabled: row.sessionActionRunnable(Action.Call) || row.sessionActionRunnable(Action.CallFromPhone)
                onClicked: row.call.close()
            }
            ActiveCallButton {
                objectName: "muteButton"
                readonly property QtObject action: row.windowAction(CommunicationsWindowMenuActions.ActionMuteMic)
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_mute"
                pressed: row.call !== null && row.call.microphoneMuted
                toolTipText: (pressed ? qsTr("Unmute Microphone") : qsTr("Mute Microphone")) + languageChangeProperty
                enabled: action !== null && action.enabled
                onClicked: action.trigger()
            }
            ActiveCallButton {
                objectName: "holdButton"
                readonly property QtObject action: row.windowAction(CommunicationsWindowMenuActions.ActionHoldCall)
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_hold"
                pressed: row.callState === Call.HeldLocal || row.callState === Call.HeldBoth
                toolTipText: (pressed ? qsTr("Unhold") : qsTr("Hold")) + languageChangeProperty
                enabled: action !== null && action.enabled
                onClicked: action.trigger()
            }
            ActiveCallButton {
                objectName: "transferButton"
                visible: menuHandler.getButtonEnabled(CommunicationsWindowMenuActions.ActionTransferCallNew)
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_transfer"
                toolTipText: qsTr("Click to Transfer Call") + languageChangeProperty
                onClicked: {
                    if (row.call.isExecutive) menuHandler.showExecutiveCallTransferMenu(row.session)
                    else row.runWindowAction(CommunicationsWindowMenuActions.ActionTransferCall)
                }
            }
            ActiveCallButton {
                objectName: "addPeopleButton"
                visible: menuHandler.getButtonEnabled(CommunicationsWindowMenuActions.ActionAddParticipantsNew)
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_conference"
                toolTipText: qsTr("Add People") + languageChangeProperty
                onClicked: row.runWindowAction(CommunicationsWindowMenuActions.ActionAddParticipants)
            }
            ActiveCallButton {
                objectName: "parkButton"
                visible: menuHandler.getButtonEnabled(CommunicationsWindowMenuActions.ActionCallPark)
                imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_park"
                toolTipText: qsTr("Click to Park Call") + languageChangeProperty
                onClicked: row.runWindowAction(CommunicationsWindowMenuActions.ActionCallPark)
            }
        }
        ActiveCallButton {
            objectName: "moreButton"
            visible: !row.isWaiting
            imageBase: "qrc:/windows/MainWindow/ActiveCommunications/activecommunication_more"
            toolTipText: qsTr("More") + languageChangeProperty
            onClicked: {
                if (!row.selected) activeSelectionHandler.select(row.rowIndex, 0)
                menuHandler.showActiveCommsPopupMenu(true)
            }
        }
    }

    DropArea {
        objectName: "activeDrop"
        anchors.fill: parent
        keys: ["application/vorq.activecomm.contact", "application/vorq.contact", "text/uri-list"]
        function carries(drag, type) { return drag.formats.indexOf(type) >= 0 }
        function idsOf(drag) {
            return carries(drag, "application/vorq.activecomm.contact")
                   ? drag.getDataAsString("application/vorq.activecomm.contact")
                   : drag.getDataAsString("application/vorq.contact")
        }
        function involvesContacts(drag) {
            return (selectionHandler && selectionHandler.selection.length > 0) || carries(drag, "application/vorq.contact")
        }
        onEntered: drag.accepted = activeCommsDragDropHandler.checkDropAllowed(row.session, idsOf(drag), involvesContacts(drag))
        onDropped: {
            activeCommsDragDropHandler.handleDropOnActiveComm(row.session, idsOf(drop), involvesContacts(drop))
            drop.accept()
            row.droppedOn()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: !row.isLast
        color: vorqStyle.contactListDivider
    }
}
