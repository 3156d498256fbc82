import QtQuick 2.5
import Kelvane 2.0

// The card's header in view mode: avatar and presence (with IM), name,
// availability, favourite star, furigana reading, location and status.
Item {
    id: info
    readonly property QtObject contact: rootWindow.contact
    readonly property QtObject presence: contact && contact.presence ? contact.presence : null
    readonly property bool im: rootWindow.xmppEnabled
    readonly property bool online: presence !== null && presence.internalPresence !== 2
                                   && presence.internalPresence !== 0
    height: Math.max(avatar.visible ? avatar.height + 16 : 0, lines.height + 16)

    function furiganaText() {
        if (!contact || !contact.furiganaSelected) return ""
        if (contact.hiraganaFirstName === contact.firstName && contact.hiraganaLastName === contact.lastName)
            return ""
        return (contact.hiraganaLastName + " " + contact.hiraganaFirstName).trim()
    }

    Rectangle {
        id: avatar
        objectName: "avatar"
        x: 8
        y: 8
        width: 92
        height: 92
        visible: info.im
        border.width: 1
        border.color: vorqStyle.mediumDivider
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: info.presence && info.presence.avatarId ? info.presence.avatarId : "qrc:/presence/avatar.png"
        }
    }
    Image {
        id: presenceIcon
        objectName: "presenceIcon"
        anchors.left: avatar.right
        anchors.leftMargin: 4
        y: 8
        width: 18
        height: 17
        visible: info.im
        source: info.im && info.presence ? qmlHelper.getPresenceIcon(info.presence.internalPresence) : ""
    }
    Column {
        id: lines
        anchors.left: info.im ? presenceIcon.right : parent.left
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 8
        spacing: 3
        Row {
            spacing: 4
            width: parent.width
            Text {
                id: nameText
                objectName: "contactName"
                width: Math.min(implicitWidth, parent.width - star.width - availability.width - 8)
                elide: Text.ElideRight
                text: info.contact ? info.contact.name : ""
                font.family: vorqStyle.fontFamily
                font.pixelSize: 14
                color: vorqStyle.darkText
            }
            Text {
                id: availability
                objectName: "availabilityText"
                visible: text !== ""
                text: info.presence && presenceHelper
                      ? "(%1)".arg(presenceHelper.availabilityText(info.presence.internalPresence)) + rootWindow.languageChangeProperty
                      : ""
                font.family: vorqStyle.fontFamily
                font.pixelSize: 12
                color: vorqStyle.mediumText
            }
            Image {
                id: star
                objectName: "favouriteStar"
                width: 22
                height: 22
                visible: info.contact !== null && !info.contact.isTemporary && !info.contact.isSearchResult
                source: info.contact && info.contact.favourite ? "qrc:/windows/ContactCard/fav_star_contact_card_on.png"
                                                               : "qrc:/windows/ContactCard/fav_star_contact_card_off.png"
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (!rootWindow.readOnlyMode) info.contact.favourite = !info.contact.favourite
                    onContainsMouseChanged: {
                        if (containsMouse)
                            starTip.showToolTip(info.contact.favourite ? qsTr("Remove from Favorites")
                                                                       : qsTr("Set as Favorite"))
                        else
                            starTip.hideToolTip()
                    }
                }
                ToolTip { id: starTip }
            }
        }
        Text {
            objectName: "furiganaName"
            width: parent.width
            visible: text !== ""
            text: info.furiganaText()
            elide: Text.ElideRight
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            color: vorqStyle.mediumText
        }
        Text {
            objectName: "locationLine"
            width: parent.width
            visible: text !== ""
            text: info.im && info.online && info.presence.location !== ""
                  ? info.presence.location + " " + qmlHelper.formatTime(info.presence.date) : ""
            elide: Text.ElideRight
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            color: vorqStyle.mediumText
        }
        Text {
            objectName: "statusText"
            width: parent.width
            visible: text !== ""
            text: info.im && info.presence ? info.presence.statusText : ""
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            color: vorqStyle.darkText
        }
    }
}
