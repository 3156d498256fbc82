import QtQuick 2.5
import QtQuick.Layouts 1.1
import Kelvane 2.0

// The left pane's panels, top to bottom: dial-in details, the video, the
// participants and the chat, each under a header that opens and closes it.
// The frame moves the video and chat areas into their slots.
ColumnLayout {
    id: panels
    objectName: "leftPanels"
    spacing: 0
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject config: rootWindow ? rootWindow.configXML : null
    property alias videoSlot: videoSlot
    property alias chatSlot: chatSlot
    property bool videoHere: false
    property bool chatHere: false
    property bool notificationShown: false
    property alias participantList: participantsLoader.item
    readonly property string dialInInfo: session ? rootWindow.getMyRoomInfo() : ""
    readonly property bool chatOpen: session !== null && session.chatActive
    readonly property bool participantsShown: session !== null && session.isGroup
                                              && !(config !== null && config.isTeqaOnly)
    // The height the shown panels need, their headers with them; an open
    // chat counts 170 (a few lines and its message field).
    readonly property int minimumHeight: (dialInHeader.visible ? dialInHeader.height : 0)
                                         + (videoHeader.visible ? videoHeader.height : 0)
                                         + (videoSlot.visible ? videoSlot.Layout.minimumHeight : 0)
                                         + (participantsHeader.visible ? participantsHeader.height : 0)
                                         + (participantsLoader.visible ? participantsLoader.Layout.minimumHeight : 0)
                                         + (chatHeader.visible ? chatHeader.height : 0)
                                         + (chatSlot.visible ? 170 : 0)

    PanelHeader {
        id: dialInHeader
        objectName: "dialInHeader"
        Layout.fillWidth: true
        visible: panels.dialInInfo !== ""
        text: qsTr("Dial-in Info")
        open: false
        onClicked: open = !open
    }
    TextEdit {
        objectName: "dialInText"
        Layout.fillWidth: true
        Layout.minimumHeight: 60
        visible: dialInHeader.visible && dialInHeader.open
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        text: panels.dialInInfo
        color: vorqStyle.darkText
    }
    PanelHeader {
        id: videoHeader
        objectName: "videoHeader"
        Layout.fillWidth: true
        visible: panels.videoHere
        text: qsTr("Video")
        onClicked: open = !open
    }
    Item {
        id: videoSlot
        objectName: "videoSlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 160
        visible: panels.videoHere && videoHeader.open
    }
    PanelHeader {
        id: participantsHeader
        objectName: "participantsHeader"
        Layout.fillWidth: true
        visible: panels.participantsShown
        text: qsTr("Participants")
        onClicked: open = !open
    }
    Loader {
        id: participantsLoader
        objectName: "participantsPanel"
        Layout.fillWidth: true
        Layout.fillHeight: !chatSlot.visible
        Layout.minimumHeight: 120
        Layout.maximumHeight: chatSlot.visible ? Math.max(120, panels.height / 4) : Number.POSITIVE_INFINITY
        visible: panels.participantsShown && participantsHeader.open
        active: visible
        sourceComponent: ParticipantList { notificationShown: panels.notificationShown }
    }
    PanelHeader {
        id: chatHeader
        objectName: "chatHeader"
        Layout.fillWidth: true
        visible: panels.chatHere && panels.config !== null && panels.config.chatEnabled
        text: qsTr("Chat")
        open: panels.chatOpen
        onClicked: panels.session.chatActive = !open
    }
    Item {
        id: chatSlot
        objectName: "chatSlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 150
        visible: panels.chatHere && panels.chatOpen
    }
}
