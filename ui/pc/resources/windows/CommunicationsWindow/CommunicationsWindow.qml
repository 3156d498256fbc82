import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import QtQuick.Layouts 1.1
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU
import "Meshtide" as Share
import "CallViews"

// The frame of a communication window: notifications, the security bar, the
// two panes and the footer, laid out from what the session carries. The
// areas inside the panes are filled by the chat, call and share views.
K.Window {
    id: root
    objectName: "communicationsWindow"
    // Keys reach the frame, and from there the dial pad.
    focus: true

    // The session's state bits: chat 1, call 2, sharing 4, group 8.
    readonly property int sessionState: session ? session.state : 0
    readonly property QtObject currentCall: session ? session.call : null
    readonly property bool chat: (sessionState & 1) !== 0 && session.chatActive
    readonly property bool call: (sessionState & 2) !== 0
    readonly property bool meshtide: (sessionState & 4) !== 0
    readonly property bool group: (sessionState & 8) !== 0
    readonly property bool video: currentCall !== null
                                  && (currentCall.type === Call.VideoCall
                                      || currentCall.type === Call.VideoConference
                                      || currentCall.type === Call.VideoShareSending
                                      || currentCall.type === Call.VideoShareReceiving)
    readonly property bool viewingShare: currentCall !== null && currentCall.type === Call.VideoShareReceiving
    readonly property bool outgoingShareOnly: currentCall !== null
                                              && currentCall.type === Call.VideoShareSending && !chat
    readonly property bool inCall: currentCall !== null && currentCall.state !== Call.NotInCall
    readonly property bool securityBarVisible: securityBar.shown
    // The notification strip shows something.
    readonly property bool notification: notifications.showing

    readonly property int leftPaneMinimumWidth: outgoingShareOnly ? 420 : 205
    readonly property int rightPaneMinimumWidth: 274
    readonly property int handleWidth: 1
    readonly property int minimumWidth: Math.max(480, (leftPane.visible ? leftPaneMinimumWidth : 0)
                                                      + rightPaneMinimumWidth + handleWidth)
    readonly property int footerHeight: 35
    // The left pane's panels (a chat there among them) fit above the footer.
    readonly property int minimumHeight: Math.max(200, leftPane.visible ? leftPanels.minimumHeight : 0) + footerHeight
                                         + (securityBarVisible ? 20 : 0)

    signal doubleClicked()
    signal escapePressed()
    signal preferencesActivated()

    function openFileSelectionDialog() {
        // The chat view opens its file dialog.
        if (chatLoader.item) chatLoader.item.openFileDialog()
    }

    // The chat view is made the first time the chat becomes active.
    onChatChanged: if (chat) chatLoader.active = true
    Component.onCompleted: if (chat) chatLoader.active = true

    onInCallChanged: if (!inCall) rootWindow.closeContactList()
    onCurrentCallChanged: if (videoArea.visible) handVideoToCall(true)

    // The call draws into the video view's items while the view shows.
    function handVideoToCall(shown) {
        var helper = rootWindow.commsSessionUiHelper
        if (!helper || !currentCall) return
        helper.setVideoRenderer(true, shown ? videoView.ownVideo : null, currentCall)
        helper.setVideoRenderer(false, shown ? videoView.remoteVideo : null, currentCall)
    }
    Connections {
        target: root.currentCall
        ignoreUnknownSignals: true
        function onStateChanged() {
            if (root.currentCall.state === Call.Active && videoArea.visible) root.handVideoToCall(true)
        }
    }
    onVideoChanged: if (!video && rootWindow.isFullscreen) root.escapePressed()

    // Every key press of a call goes to the dial pad, auto-repeats aside.
    Keys.onPressed: {
        if (!root.inCall || event.isAutoRepeat) return
        if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_V) {
            if (dialpad.rootObject) dialpad.rootObject.appendClipboardText()
        } else {
            dialpad.sendDTMF(event.key)
        }
        // Tab, no tone, still moves the focus through the window's buttons.
        event.accepted = event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab
    }

    width: 640
    height: 480

    state: {
        if (chat && video && viewingShare) return "chatLeftWithShare"
        if (chat && video && group) return "chatLeftGroupCall"
        if (chat && video) return "chatLeftWithVideo"
        if (chat && call) return "chatRightWithCall"
        // A collaboration room's chat goes beside its share area, not over it.
        if (chat && (viewingShare || meshtide)) return "chatLeftWithShare"
        if (chat) return "chatRight"
        if (video && viewingShare) return "videoLeftWithShare"
        if (video && group) return "videoRightGroup"
        if (video) return "videoRight"
        if (viewingShare || meshtide) return "shareOnly"
        if (call) return "callOnly"
        return ""
    }
    states: [
        State { name: "chatRight"
            ParentChange { target: chatArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: group } },
        State { name: "chatRightWithCall"
            ParentChange { target: chatArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: group } },
        State { name: "chatLeftWithVideo"
            ParentChange { target: chatArea; parent: leftPanels.chatSlot }
            ParentChange { target: videoArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: true } },
        State { name: "chatLeftWithShare"
            ParentChange { target: chatArea; parent: leftPanels.chatSlot }
            PropertyChanges { target: leftPane; visible: true } },
        State { name: "chatLeftGroupCall"
            ParentChange { target: chatArea; parent: leftPanels.chatSlot }
            ParentChange { target: videoArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: true } },
        State { name: "videoRight"
            ParentChange { target: videoArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: false } },
        State { name: "videoRightGroup"
            ParentChange { target: videoArea; parent: rightSide }
            PropertyChanges { target: leftPane; visible: true } },
        State { name: "videoLeftWithShare"
            ParentChange { target: videoArea; parent: leftPanels.videoSlot }
            PropertyChanges { target: leftPane; visible: true } },
        State { name: "callOnly"
            PropertyChanges { target: leftPane; visible: group } },
        State { name: "shareOnly"
            PropertyChanges { target: leftPane; visible: outgoingShareOnly || group } },
        State { name: "shareWithCall"
            PropertyChanges { target: leftPane; visible: true } }
    ]

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: root.doubleClicked()
    }
    NotificationStrip {
        id: notifications
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
    SecurityBar {
        id: securityBar
        anchors.top: notifications.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        inCall: root.inCall
        chat: root.chat
    }
    Controls.SplitView {
        id: split
        objectName: "splitView"
        anchors.top: securityBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        orientation: Qt.Horizontal
        handleDelegate: Rectangle { width: root.handleWidth; color: vorqStyle.mediumDivider }

        Item {
            id: leftPane
            objectName: "leftPane"
            visible: false
            width: root.leftPaneMinimumWidth
            Layout.minimumWidth: root.leftPaneMinimumWidth
            LeftPanels {
                id: leftPanels
                anchors.fill: parent
                videoHere: videoArea.parent === leftPanels.videoSlot
                chatHere: chatArea.parent === leftPanels.chatSlot
                notificationShown: root.notification
            }
        }
        Item {
            id: rightSide
            objectName: "rightSide"
            Layout.fillWidth: true
            Layout.minimumWidth: root.rightPaneMinimumWidth
            Item {
                id: audioArea
                objectName: "audioArea"
                anchors.fill: parent
                visible: root.call && !root.video
                AudioCallView {
                    anchors.fill: parent
                    visible: !root.group && !root.chat && !root.meshtide
                    notificationShown: root.notification
                }
            }
            Item {
                id: shareArea
                objectName: "shareArea"
                anchors.fill: parent
                visible: root.meshtide || root.viewingShare
                Share.ShareArea { anchors.fill: parent; visible: root.meshtide }
            }
        }
    }
    // The movable areas; the states give them their pane.
    Item {
        id: chatArea
        objectName: "chatArea"
        parent: rightSide
        anchors.fill: parent
        visible: root.chat
        // The chat view sits below the warnings.
        WarningMessageContainer {
            id: chatWarnings
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
        }
        Loader {
            id: chatLoader
            objectName: "chatLoader"
            anchors.top: chatWarnings.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: false
            source: "Chat/ChatWidget.qml"
            onLoaded: item.inLeftPane = Qt.binding(function() { return chatArea.parent === leftPane })
        }
    }
    Item {
        id: videoArea
        objectName: "videoArea"
        parent: rightSide
        anchors.fill: parent
        visible: root.video
        onVisibleChanged: root.handVideoToCall(visible)
        VideoView {
            id: videoView
            anchors.fill: parent
            notificationShown: root.notification
            onFullScreenToggleRequested: root.doubleClicked()
            Component.onCompleted: if (videoArea.visible) root.handVideoToCall(true)
        }
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["application/vorq.contact", "text/uri-list"]
        // The session's file-transfer action (10), when it offers one.
        readonly property QtObject fileTransfer: providedFileTransfer.action
        KU.ProvidedAction { id: providedFileTransfer; provider: actionsProvider; actionId: 10 }
        onEntered: {
            if (drag.formats.indexOf("application/vorq.contact") >= 0)
                drag.accepted = session !== null && session.allowedToInvite
            else
                drag.accepted = drag.formats.indexOf("text/uri-list") >= 0
        }
        onDropped: {
            if (drop.formats.indexOf("application/vorq.contact") >= 0) {
                if (!session || !session.allowedToInvite) return
                var text = drop.getDataAsString("application/vorq.contact")
                session.addParticipants(text, text)
                rootWindow.dropped()
                drop.accept()
                return
            }
            if (drop.hasUrls && dropArea.fileTransfer && dropArea.fileTransfer.runnable)
                rootWindow.handleDroppedFiles(drop.urls)
            drop.accept()
        }
    }

    Rectangle {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.footerHeight
        color: vorqStyle.whiteBackground

        Row {
            id: toolbar
            objectName: "toolbar"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Repeater {
                model: actionsProvider
                delegate: Rectangle {
                    id: toolButton
                    objectName: "toolbarButton"
                    property QtObject action: model.action
                    readonly property int actionId: action ? action.id : 0
                    // Chat 3, call 4, call from phone 5, video call 6, sharing 7.
                    readonly property bool isCallButton: actionId === 4 || actionId === 5 || actionId === 6
                    // The video button's part is the call's video: in an
                    // audio call it adds video, in a video call it removes
                    // it (its action says which), and never ends the call.
                    readonly property bool active: actionId === 6 ? root.inCall && root.video
                                                   : isCallButton ? root.inCall
                                                   : actionId === 3 ? root.chat
                                                   : actionId === 7 ? root.meshtide : false
                    property bool coolingDown: false
                    enabled: action !== null && action.runnable && !(isCallButton && coolingDown)
                    width: 32
                    height: 28
                    radius: 3
                    color: active ? vorqStyle.mediumDivider : "transparent"
                    opacity: enabled ? 1.0 : 0.4
                    Image {
                        objectName: "buttonImage"
                        anchors.centerIn: parent
                        sourceSize: Qt.size(16, 16)
                        source: "qrc:/windows/CommunicationsWindow/CallViews/call_" + (toolButton.actionId === 3 ? "chat" : toolButton.actionId === 7 ? "share"
                                             : toolButton.active ? "end" : "call") + ".svg"
                    }
                    // Messages that came while the chat was not active.
                    K.Badge {
                        objectName: "chatBadge"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        visible: toolButton.actionId === 3 && count > 0
                        count: rootWindow.newMessageCount
                        maximumCount: 9
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: toolButton.enabled
                        onClicked: toolButton.run()
                    }
                    function run() {
                        if (!active || actionId === 6) { action.trigger(); return }
                        if (isCallButton && root.currentCall) root.currentCall.close()
                        else if (actionId === 3) session.closeChat()
                        else if (actionId === 7) session.closeMeshtide()
                    }
                    // A new call right after the last one ended is easy to
                    // place by mistake: the button rests for two seconds.
                    Connections {
                        target: root
                        function onInCallChanged() {
                            if (root.inCall || !toolButton.isCallButton) return
                            toolButton.coolingDown = true
                            coolDown.restart()
                        }
                    }
                    Timer {
                        id: coolDown
                        interval: 2000
                        onTriggered: toolButton.coolingDown = false
                    }
                }
            }
        }
        CallInformation {
            anchors.left: toolbar.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            call: root.currentCall
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Share.ShareButton { objectName: "shareButton" }
            // The options menu's call actions (end, hold, transfer, add
            // participants), one button each.
            CallControlButton {
                objectName: "endCallButton"
                actionType: 0
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_end.svg"
            }
            CallControlButton {
                objectName: "holdButton"
                actionType: 2
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_hold.svg"
                // Pressed while the user holds the call.
                active: call !== null && (call.state === Call.HeldLocal || call.state === Call.HeldBoth)
            }
            CallControlButton {
                objectName: "transferButton"
                actionType: 3
                fixedToolTip: qsTr("Transfer Call")
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_transfer.svg"
            }
            CallControlButton {
                objectName: "addParticipantButton"
                actionType: 6
                fixedToolTip: qsTr("Add Participants")
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_add_participant.svg"
            }
            IconButton {
                id: muteButton
                objectName: "muteButton"
                readonly property bool muted: root.currentCall !== null && root.currentCall.microphoneMuted
                visible: root.currentCall !== null
                enabled: root.currentCall !== null && root.currentCall.state === Call.Active
                         && root.currentCall.enableSoundControls
                active: muted
                image: muted ? "qrc:/windows/CommunicationsWindow/CallViews/call_microphone_muted.svg" : "qrc:/windows/CommunicationsWindow/CallViews/call_microphone.svg"
                toolTip: muted ? qsTr("Unmute Microphone") : qsTr("Mute Microphone")
                onClicked: muted ? root.currentCall.unmuteMicrophone() : root.currentCall.muteMicrophone()
            }
            K.VolumeSlider {
                objectName: "volumeSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                visible: root.currentCall !== null
                volumeHelper: mediaVolumeHelper
            }
            IconButton {
                id: dialpadButton
                objectName: "dialpadButton"
                // When the dial pad closes itself on the press that reaches
                // this button, the click must not open it again.
                property double lastActivationChange: 0
                active: dialpadVisible
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_dialpad.svg"
                toolTip: qsTr("Dialpad")
                onActiveChanged: lastActivationChange = Date.now()
                onClicked: {
                    if (Date.now() - lastActivationChange < 250) return
                    rootWindow.dialpadVisible = !rootWindow.dialpadVisible
                }
            }
            IconButton {
                id: optionsButton
                objectName: "optionsButton"
                active: optionsMenuVisible
                image: "qrc:/windows/CommunicationsWindow/CallViews/call_options.svg"
                toolTip: qsTr("Options")
                onClicked: rootWindow.showOptionsMenu()
            }
        }
    }
}
