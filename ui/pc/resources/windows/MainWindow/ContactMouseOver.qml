import QtQuick 2.3
import Kelvane 2.0

// The hover card of a contact, a history entry or a chat participant.
Rectangle {
    id: card
    readonly property QtObject contact: rootWindow.contact
    readonly property QtObject entry: rootWindow.timelineEntry
    readonly property QtObject presence: contact && contact.presence ? contact.presence : null
    readonly property bool hasPresence: presence !== null
    // The widest device line seen for this contact (the list keeps growing).
    property real widestDeviceLine: 0
    onContactChanged: widestDeviceLine = 0

    function limited(text) {
        return text.length > 150 ? text.substring(0, 150) + "..." : text
    }
    function affiliationText() {
        switch (rootWindow.affiliation) {
        case CommsSessionParticipant.Pending: return qsTr("pending chat")
        case CommsSessionParticipant.Owner: return qsTr("owner")
        case CommsSessionParticipant.Admin: return qsTr("moderator")
        }
        return ""
    }
    function entryDetail() {
        if (!entry) return ""
        switch (entry.subType) {
        case TimelineEntry.GroupChat:
        case TimelineEntry.Chat: return entry.message
        case TimelineEntry.MissedCall: return qsTr("Missed Call") + " " + entry.phone
        case TimelineEntry.OutgoingCall: return qsTr("Outgoing Call") + " " + entry.phone
        case TimelineEntry.IncomingCall: return qsTr("Incoming Call") + " " + entry.phone
        case TimelineEntry.Voice: return qsTr("Voice, %1").arg(qmlHelper.formatHistoryEntryDuration(entry.duration))
        case TimelineEntry.Video: return qsTr("Video, %1").arg(qmlHelper.formatHistoryEntryDuration(entry.duration))
        case TimelineEntry.Fax: return entry.size !== 0 ? qsTr("Fax, %1").arg(qmlHelper.formatSize(entry.size)) : qsTr("Fax")
        }
        return ""
    }
    function furiganaText() {
        if (!contact || !contact.furiganaSelected) return ""
        if (contact.firstName === contact.hiraganaFirstName && contact.lastName === contact.hiraganaLastName)
            return ""
        return limited((contact.hiraganaLastName + " " + contact.hiraganaFirstName).trim())
    }

    width: Math.max(200, avatar.width + presenceIcon.width
                         + Math.max(locationLine.implicitWidth, furiganaLine.implicitWidth,
                                    nameLine.implicitWidth, extendedList.visible ? extendedList.width : 0)
                         + 20)
    height: lines.height + 14
    color: "white"
    border.width: 2
    border.color: vorqStyle.mediumDivider

    Rectangle {
        id: avatar
        objectName: "avatar"
        x: 7
        y: 8
        width: card.hasPresence ? 50 : 0
        height: card.hasPresence ? 50 : 0
        visible: card.hasPresence
        border.width: 1
        border.color: vorqStyle.mediumDivider
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: card.hasPresence && card.presence.avatarId ? card.presence.avatarId : "qrc:/presence/avatar.png"
        }
    }
    Image {
        id: presenceIcon
        objectName: "presenceIcon"
        anchors.left: avatar.right
        y: 8
        width: 18
        height: 17
        source: card.hasPresence ? qmlHelper.getPresenceIcon(card.presence.internalPresence) : ""
    }

    Column {
        id: lines
        anchors.left: presenceIcon.right
        anchors.leftMargin: 2
        y: 7
        spacing: 4

        Text {
            objectName: "affiliationLine"
            text: card.affiliationText() + rootWindow.languageChangeProperty
            visible: text !== ""
            font.pixelSize: 10
            font.bold: true
            font.family: vorqStyle.fontFamily
        }
        Text {
            id: nameLine
            objectName: "nameLine"
            textFormat: Text.PlainText
            text: card.contact && card.contact.name !== "" ? card.limited(card.contact.name)
                                                          : qsTr("Unknown") + rootWindow.languageChangeProperty
            font.pixelSize: 12
            font.bold: true
            font.family: vorqStyle.fontFamily
        }
        Text {
            id: furiganaLine
            objectName: "furiganaLine"
            text: card.furiganaText()
            visible: text !== ""
            font.pixelSize: 12
            font.bold: true
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "entryDateLine"
            visible: card.entry !== null
            text: card.entry ? qmlHelper.formatDateTime(card.entry.date) : ""
            font.pixelSize: 10
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "entryDetailLine"
            visible: card.entry !== null && text !== ""
            width: Math.min(implicitWidth, 300)
            text: card.entryDetail() + rootWindow.languageChangeProperty
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: 10
            font.family: vorqStyle.fontFamily
        }
        Text {
            id: locationLine
            objectName: "locationLine"
            visible: card.entry === null && text !== ""
            text: !card.hasPresence ? ""
                  : card.presence.location !== "" ? card.presence.location + " " + qmlHelper.formatTime(card.presence.date)
                  : qmlHelper.formatTime(card.presence.date)
            font.pixelSize: 10
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "statusLine"
            visible: card.entry === null && card.hasPresence && text !== ""
            width: Math.min(implicitWidth, 300)
            text: card.hasPresence ? card.presence.statusText : ""
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: 10
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "callNumberLine"
            visible: card.entry === null && card.contact && card.contact.callUri !== ""
                     && card.contact.callUri !== card.contact.name
            text: card.contact ? "%1%2".arg(qmlHelper.getCallNumberPrefix(card.contact)).arg(card.contact.callUri) : ""
            font.pixelSize: 10
            font.family: vorqStyle.fontFamily
        }
        Text {
            objectName: "jidLine"
            visible: rootWindow.isExtended && text !== ""
            text: card.contact ? card.contact.jid : ""
            font.pixelSize: 10
            font.bold: true
            font.family: vorqStyle.fontFamily
        }
        Column {
            id: extendedList
            objectName: "extendedList"
            visible: rootWindow.isExtended && card.hasPresence
            width: card.widestDeviceLine
            Repeater {
                model: card.hasPresence ? card.presence.extendedInfos : []
                Text {
                    objectName: "deviceLine"
                    height: 13
                    text: "%1: %2 (%3)".arg(modelData.resource)
                          .arg(presenceHelper ? presenceHelper.availabilityText(modelData.availability, true,
                                                                                card.presence.isPresenceManual) : "")
                          .arg(modelData.statusText)
                    font.pixelSize: 10
                    font.family: vorqStyle.fontFamily
                    onImplicitWidthChanged: card.widestDeviceLine = Math.max(card.widestDeviceLine, implicitWidth)
                    Component.onCompleted: card.widestDeviceLine = Math.max(card.widestDeviceLine, implicitWidth)
                }
            }
        }
    }
}
