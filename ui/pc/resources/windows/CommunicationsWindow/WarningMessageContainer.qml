import QtQuick 2.5

// The warnings above a session's chat and call: one line per condition
// that holds. Names come from other parties and stay plain text; only the
// my-room notice, which carries none, renders its preferences link.
Rectangle {
    id: banner
    objectName: "warningMessageContainer"

    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject chat: session ? session.chat : null
    readonly property QtObject contact: session ? session.contact : null
    readonly property QtObject call: session ? session.call : null
    // A call whose audio could not start goes on without it; told at once.
    readonly property bool audioFailed: call !== null && call.audioFailed === true
    readonly property QtObject config: rootWindow ? rootWindow.configXML : null
    readonly property bool roomExists: chat === null || chat.roomExists

    readonly property bool contactOffline: session !== null && !session.isGroup && chat !== null
                                           && contact !== null && contact.presence !== null
                                           && contact.presence !== undefined && !contact.presence.online
                                           && config !== null && config.offlineMsgIndicatorEnabled
    // What the user sends waits for the chat service.
    readonly property bool sendingWaits: session !== null && !session.isGroup && chat !== null
                                         && chat.offlineMessagesSupported && rootWindow !== null
                                         && !rootWindow.xmppConnected
    readonly property string contactName: contact ? contact.name : ""
    readonly property string offlineText: {
        if (!rootWindow || !rootWindow.xmppConnected)
            return qsTr("You are offline and cannot send messages at this time.")
        if (chat && chat.offlineMessagesSupported)
            return qsTr("%1 is offline. The messages are delivered when %2 comes online.")
                       .arg(contactName).arg(contactName)
        return qsTr("%1 is offline. The messages might not be delivered.").arg(contactName)
    }
    readonly property bool myRoomAudioMissing: session !== null && session.isOwnMyRoom && rootWindow.audioEnabled
                                               && !session.myRoomConfNumberDefined && session.isSessionOwner
                                               && roomExists
    readonly property bool contactProvider: config !== null
                                            && (config.conferenceBridgeAutoDetect || config.roomsUseYxel)
    readonly property string myRoomText: qsTr("Audio conference information has not been provided. %1")
        .arg(contactProvider ? qsTr("Please contact your service provider.")
                             : qsTr("To enable audio functionality, please enter your conference information under %1 Preferences%2.")
                                   .arg("<a href=\"preferences\">").arg("</a>"))
    readonly property QtObject sharing: session ? session.meshtide : null
    // The window's share error; shown while the share reports its errors.
    property string pyraError: rootWindow ? rootWindow.pyraError : ""
    readonly property string shareError: sharing !== null && sharing.reportsPyraErrors ? pyraError : ""

    // The shown lines' texts, in order.
    readonly property var lines: {
        var shown = []
        for (var i = 0; i < column.children.length; ++i) {
            var line = column.children[i]
            if (line.visible && line.text !== undefined) shown.push(line.text)
        }
        return shown
    }

    // From the conditions, not from the lines' height: a hidden banner's
    // lines are hidden too, and would keep it so.
    readonly property bool shown: contactOffline || sendingWaits || !roomExists || myRoomAudioMissing || shareError.length > 0
                                  || audioFailed

    width: parent ? parent.width : 300
    height: shown ? column.height + 8 : 0
    visible: shown
    color: vorqStyle.whiteBackground

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        spacing: 2

        Text {
            objectName: "offlineLine"
            width: parent.width
            visible: banner.contactOffline && !banner.sendingWaits
            text: banner.offlineText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: vorqStyle.darkText
        }
        Text {
            objectName: "sendingWaitsLine"
            width: parent.width
            visible: banner.sendingWaits
            text: qsTr("Chat is unavailable. Messages you send wait and go out when the connection is back.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: vorqStyle.darkText
        }
        Text {
            objectName: "roomGoneLine"
            width: parent.width
            visible: !banner.roomExists
            text: qsTr("Chat room no longer exists")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: vorqStyle.darkText
        }
        Text {
            objectName: "myRoomAudioLine"
            width: parent.width
            visible: banner.myRoomAudioMissing
            text: banner.myRoomText
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            color: vorqStyle.darkText
            linkColor: vorqStyle.darkText
            onLinkActivated: rootWindow.openPreferences()
        }
        Text {
            objectName: "audioFailureLine"
            width: parent.width
            visible: banner.audioFailed
            text: qsTr("Could not detect a working audio device. Please confirm that your audio device is connected and working.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: vorqStyle.darkText
        }
        Text {
            objectName: "pyraErrorLine"
            width: parent.width
            visible: banner.shareError.length > 0
            text: banner.shareError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: vorqStyle.darkText
        }
    }
}
