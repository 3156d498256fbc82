import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One participant of a group session: avatar, name, the second line and
// the status controls. Names come from other parties: plain text.
Rectangle {
    id: row
    objectName: "participantRow"

    property int index: -1
    property QtObject participant: null
    property QtObject contact: null
    property bool selected: false
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject presence: contact ? contact.presence : null
    readonly property int affiliation: participant ? participant.chatAffiliation : 0
    readonly property int callRole: participant ? participant.callParticipantRole : 0
    readonly property int participantState: participant ? participant.state : 0
    readonly property bool own: participant !== null && participant.isOwnParticipant
    readonly property bool guest: affiliation === CommsSessionParticipant.Guest
                                  || affiliation === CommsSessionParticipant.GuestPending
    readonly property bool pendingGuest: affiliation === CommsSessionParticipant.GuestPending
    readonly property bool pyra: session !== null && session.pyraHandler !== null
    readonly property bool inCall: (participantState & CommsSessionParticipant.Call) !== 0
    readonly property bool inChat: (participantState & CommsSessionParticipant.Chat) !== 0
    readonly property bool inShare: (participantState & CommsSessionParticipant.Meshtide) !== 0
    readonly property bool sharingHere: session !== null && (session.state & 4) !== 0
    readonly property bool muted: participant !== null && participant.muted
    readonly property bool mutedOwnLine: pyra && own && session.isGroup && muted
    // The own row of a moderator or room owner carries the menu button.
    readonly property bool moreButton: pyra && own && session.isGroup
                                       && (session.isOwnMyRoom || callRole === CommsSessionParticipant.RoleModerator)
    readonly property bool canMute: session !== null && (session.isOwnMyRoom || (session.isGroup
                                    && session.isYxelSession && session.isSessionOwner))
    property bool muteWaiting: false
    property bool unmuteSent: false
    property bool flashing: false

    readonly property string shownName: contact && contact.name !== "" ? contact.name : qsTr("Unknown")
    readonly property string secondLine: {
        if (pyra) {
            if (mutedOwnLine) return qsTr("Muted line on server")
            if (affiliation === CommsSessionParticipant.Owner) return qsTr("Owner")
            if (own) return qsTr("You")
            return ""
        }
        if (own) return qsTr("You")
        if (affiliation === CommsSessionParticipant.Pending) return qsTr("pending chat")
        if (inChat && sharingHere && !inShare) return qsTr("not in share")
        if (affiliation === CommsSessionParticipant.Owner) return qsTr("owner")
        if (affiliation === CommsSessionParticipant.Admin) return qsTr("moderator")
        if (affiliation === CommsSessionParticipant.Member) return qsTr("participant")
        if (callRole === CommsSessionParticipant.RolePending) return qsTr("pending call")
        if (callRole === CommsSessionParticipant.RoleModerator) return qsTr("moderator")
        return qsTr("participant")
    }

    signal pressedWith(int modifiers)
    signal clickedWith(int modifiers)
    signal rightClicked()

    height: 40
    color: flashing ? vorqStyle.activeBackground : selected ? vorqStyle.mediumDivider : "transparent"
    Behavior on color { ColorAnimation { duration: 300 } }

    onMutedChanged: { muteWaiting = false; unmuteSent = false }
    Connections {
        target: row.participant
        ignoreUnknownSignals: true
        function onMuteTriggered() { row.muteWaiting = true }
        function onParticipantError() { row.muteWaiting = false }
    }
    Connections {
        target: row.contact
        ignoreUnknownSignals: true
        function onContactAdded() {
            row.flashing = true
            flashTimer.restart()
        }
    }
    Timer {
        id: flashTimer
        interval: 300 + 1400
        onTriggered: row.flashing = false
    }

    MouseArea {
        id: rowMouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        onPressed: if (mouse.button === Qt.LeftButton) row.pressedWith(mouse.modifiers)
        onClicked: {
            if (mouse.button === Qt.RightButton) row.rightClicked()
            else row.clickedWith(mouse.modifiers)
        }
        onDoubleClicked: {
            if (row.guest || mouse.modifiers !== Qt.NoModifier) return
            var onAvatar = mouse.x < avatar.x + avatar.width
            // View Profile 15, Chat 3.
            rootWindow.triggerParticipantAction(row.participant, onAvatar ? 15 : 3)
        }
        onContainsMouseChanged: {
            if (containsMouse) hoverTimer.restart()
            else { hoverTimer.stop(); rootWindow.hideParticipantMouseOver() }
        }
    }
    Timer {
        id: hoverTimer
        interval: 200
        onTriggered: rootWindow.showParticipantMouseOver(row.participant)
    }

    Rectangle {
        id: avatar
        objectName: "participantAvatar"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        readonly property bool shown: profilePictureHelper !== null && profilePictureHelper.showProfilePictures
                                      && rootWindow.configXML !== null && rootWindow.configXML.presenceEnabled
        width: shown ? 32 : 0
        height: 32
        visible: shown
        border.width: 1
        border.color: vorqStyle.mediumDivider
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: row.presence && row.presence.avatarId ? row.presence.avatarId : "qrc:/presence/avatar.png"
        }
    }
    Image {
        id: presenceIcon
        objectName: "participantPresence"
        anchors.left: avatar.right
        anchors.leftMargin: 2
        y: 4
        width: visible ? 18 : 0
        height: 17
        visible: !row.guest && row.presence !== null
        source: visible ? qmlHelper.getPresenceIcon(row.presence.internalPresence) : ""
    }
    Column {
        anchors.left: presenceIcon.right
        anchors.leftMargin: 4
        anchors.right: controls.left
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "participantName"
            width: parent.width
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: row.flashing ? qsTr("Contact Added") : row.shownName
            color: vorqStyle.darkText
        }
        Text {
            id: second
            objectName: "participantSecondLine"
            width: parent.width
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: row.secondLine
            visible: text !== ""
            color: vorqStyle.darkText
            font.pixelSize: 11
            readonly property string toolTip: row.mutedOwnLine ? qsTr("Click to unmute line on server") : ""
            MouseArea {
                objectName: "unmuteLine"
                anchors.fill: parent
                enabled: row.mutedOwnLine && !row.unmuteSent
                onClicked: {
                    row.unmuteSent = true
                    row.session.call.appendDTMFSequence("*1")
                }
            }
        }
    }
    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        readonly property bool statusShown: !row.pendingGuest && !(row.pyra && row.moreButton)
        IconButton {
            objectName: "muteParticipant"
            visible: controls.statusShown && row.inCall && row.canMute
            image: row.muted ? "qrc:/windows/CommunicationsWindow/CallViews/call_microphone_muted.svg" : "qrc:/windows/CommunicationsWindow/CallViews/call_microphone.svg"
            toolTip: qsTr("%1 Participant").arg(row.muted ? qsTr("Unmute") : qsTr("Mute"))
            enabled: !row.muteWaiting
            onClicked: {
                row.muteWaiting = true
                rootWindow.participantActions.muteParticipant(row.participant)
            }
        }
        IconButton {
            objectName: "callStatus"
            visible: controls.statusShown && row.inCall && !row.canMute
            image: row.muted ? "qrc:/windows/CommunicationsWindow/CallViews/call_microphone_muted.svg" : "qrc:/windows/CommunicationsWindow/CallViews/call_call.svg"
            toolTip: row.muted ? qsTr("Muted Participant") : qsTr("In Call")
            enabled: false
        }
        Text {
            id: talker
            objectName: "activeTalker"
            anchors.verticalCenter: parent.verticalCenter
            visible: controls.statusShown && row.participant !== null && row.participant.activeTalker
            text: "\u25cf"
            color: vorqStyle.darkText
            SequentialAnimation on opacity {
                running: talker.visible
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.3; duration: 400 }
                NumberAnimation { from: 0.3; to: 1; duration: 400 }
            }
        }
        IconButton {
            objectName: "shareStatus"
            visible: controls.statusShown && row.inShare
            image: "qrc:/windows/CommunicationsWindow/CallViews/call_share.svg"
            toolTip: qsTr("In %1").arg(qsTr("Share"))
            enabled: false
        }
        IconButton {
            objectName: "chatStatus"
            visible: controls.statusShown && row.inChat && !row.inShare
            image: "qrc:/windows/CommunicationsWindow/CallViews/call_chat.svg"
            toolTip: qsTr("In %1").arg(qsTr("Chat"))
            enabled: false
        }
        K.TextButton {
            objectName: "acceptGuest"
            visible: row.pendingGuest
            text: qsTr("Accept")
            onClicked: row.session.handleNewGuestRequestAccepted(row.contact ? row.contact.jid : "")
        }
        K.TextButton {
            objectName: "declineGuest"
            visible: row.pendingGuest
            text: qsTr("Decline")
            onClicked: row.session.handleNewGuestRequestRejected(row.contact ? row.contact.jid : "")
        }
        IconButton {
            objectName: "moreButton"
            visible: row.moreButton
            image: "qrc:/windows/CommunicationsWindow/CallViews/call_more.svg"
            toolTip: qsTr("More")
            active: rootWindow.ownParticipantMenuVisible
            onClicked: rootWindow.showOwnParticipantPopupMenu()
        }
    }
}
