import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// What every toast shares: the avatar, the body and the corner button that
// ignores the toast. The toast's own lines go into the body.
Rectangle {
    id: toast
    objectName: "toast"
    readonly property QtObject session: rootWindow.session
    readonly property QtObject sessionContact: session ? session.contact : null
    // The guest toast shows the default avatar.
    property bool guest: false
    property bool bodyAccepts: false
    property int contentWidth: 220
    default property alias content: body.data
    readonly property string avatarSource: {
        if (guest) return "qrc:/presence/avatar.png"
        var presence = sessionContact ? sessionContact.presence : null
        if (presence && presence.avatarUrl !== "")
            return presence.callAvatar ? presence.avatarUrl + "/call" : presence.avatarUrl
        if (session && session.isGroup)
            return session.isMyRoomSession ? "qrc:/presence/avatar_myroom.png"
                                           : "qrc:/presence/avatar_group.png"
        return ""
    }
    signal bodyClicked()
    signal ignoreClicked()

    width: body.x + contentWidth + 28
    height: Math.max(body.height, avatar.visible ? avatar.height : 0) + 20
    color: vorqStyle.toasterBackground
    border.color: vorqStyle.mediumDivider

    MouseArea {
        objectName: "toastBody"
        anchors.fill: parent
        enabled: toast.bodyAccepts
        onClicked: toast.bodyClicked()
    }
    Image {
        id: avatar
        objectName: "avatar"
        x: 10
        y: 10
        width: 48
        height: 48
        visible: toast.avatarSource !== ""
        source: toast.avatarSource
        fillMode: Image.PreserveAspectFit
    }
    Column {
        id: body
        x: avatar.visible ? avatar.x + avatar.width + 10 : 10
        y: 10
        width: toast.contentWidth
        spacing: 4
    }
    K.TextLabel {
        id: ignore
        objectName: "ignoreButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        text: "\u00d7"
        color: ignoreMouse.containsMouse ? vorqStyle.darkText : vorqStyle.mediumText
        font.pixelSize: 14
        MouseArea {
            id: ignoreMouse
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            onClicked: toast.ignoreClicked()
        }
    }
}
