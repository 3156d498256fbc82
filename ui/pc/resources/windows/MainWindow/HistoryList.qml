import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The timeline's rows: who, when and how, with a voice mail's player or
// why it cannot play, on the current row.
ListView {
    id: list
    clip: true
    model: proxyTimelineModel
    boundsBehavior: Flickable.StopAtBounds
    property int hoveredIndex: -1
    currentIndex: timelineSelectionHandler ? timelineSelectionHandler.currentIndex : -1
    onCurrentIndexChanged: {
        if (timelineSelectionHandler && timelineSelectionHandler.currentIndex !== currentIndex)
            timelineSelectionHandler.currentIndex = currentIndex
    }
    onContentYChanged: hideContactMouseOver()

    function failureText(state) {
        switch (state) {
        case TimelineEntryVoiceMail.DownloadFailed:
            return qsTr("Unable to download the message. Please try again later or contact your administrator.")
        case TimelineEntryVoiceMail.PlaybackFailed:
            return qsTr("Unable to play the message. Please try again later or contact your administrator.")
        case TimelineEntryVoiceMail.PlayerMissing:
            return qsTr("Media playback unavailable due to missing component. Please install Windows Media Player.")
        case TimelineEntryVoiceMail.SaveFailed:
            return qsTr("Unable to download the message. Local storage may be full.")
        }
        return ""
    }
    // An existing, enabled action of the selection's provider.
    function runAction(id) {
        var action = actionsProvider ? actionsProvider.getActionById(id) : null
        if (action && action.runnable) {
            action.trigger()
            return true
        }
        return false
    }

    Keys.onPressed: {
        if (event.modifiers & Qt.AltModifier) return
        var row = currentItem
        if (!row) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            row.activate()
            event.accepted = true
        } else if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
            handleVoicemailDeleteKeyAction(event.key)
            event.accepted = true
        } else if (event.key === Qt.Key_Space && row.isVoiceMail && row.expanded
                   && row.itemSubtype === TimelineEntry.Video) {
            if (row.entry.mediaState === TimelineEntryVoiceMail.Playing) row.entry.pauseMedia()
            else row.entry.playMedia()
            event.accepted = true
        }
    }

    ToolTip { id: idsTip }

    delegate: Rectangle {
        id: row
        objectName: "historyRow"
        width: list.width
        property QtObject entry: model.timeline_entry
        property QtObject contact: model.contact !== undefined ? model.contact : null
        property int itemType: model.timeline_itemtype
        property int itemSubtype: model.timeline_itemsubtype
        readonly property bool selected: model.isSelected === true
        readonly property bool isCurrent: ListView.isCurrentItem
        readonly property bool isVoiceMail: itemType === TimelineEntry.VoiceMailEntry
        property bool expanded: false
        property bool pressSelected: false
        readonly property bool showsVoiceMailArea: isVoiceMail && expanded && isCurrent
        height: 49 + (showsVoiceMailArea ? voiceMailArea.height : 0)
        color: selected ? vorqStyle.activeBackground : list.hoveredIndex === index ? vorqStyle.hoverBackground : "transparent"

        onIsCurrentChanged: {
            if (!isCurrent && expanded) {
                expanded = false
                if (isVoiceMail && entry) entry.stopMedia()
            }
        }

        readonly property string title: {
            languageChangeProperty
            var name = contact ? contact.name : ""
            if (itemType === TimelineEntry.ChatEntry) {
                if (model.isAdHocRoom) return qsTr("Group Chat")
                if (model.isMyRoom) return contact ? qsTr("%1's Room").arg(name) : qsTr("My Room")
                var participants = entry ? entry.participants : ""
                if (itemSubtype === TimelineEntry.GroupAlertChat) {
                    if (contact) return qsTr("Broadcast (%1)").arg(name)
                    if (participants !== "") return qsTr("Broadcast (%1)").arg(participants)
                    return qsTr("Broadcast")
                }
                if (itemSubtype === TimelineEntry.GroupAliasChat) return qsTr("Message (%1)").arg(participants)
            }
            var shown = contact ? qmlHelper.getNameToDisplay(name) : ""
            return shown !== "" ? shown : name !== "" ? name : model.username
        }
        readonly property bool missed: entry !== null && entry.isCallEntry() && entry.isMissed()

        // The double click's work, also for Enter.
        function activate() {
            if (!entry) return
            if (isVoiceMail) {
                expanded = true
                if (itemSubtype === TimelineEntry.Fax) entry.openFaxMessage()
                else entry.playMedia()
                return
            }
            if (!entry.isCallEntry()) {
                list.runAction(Action.Chat)
                return
            }
            entry.resetMissedCalls()
            if (!list.runAction(Action.Call)) list.runAction(Action.CallFromPhone)
        }

        Image {
            id: picture
            objectName: "historyPicture"
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.top: parent.top
            anchors.topMargin: 6
            width: 24
            height: 24
            visible: configXml ? configXml.presenceEnabled : false
            // The small pictures where the resources have them.
            function presencePicture(name, fallback) {
                return qmlHelper.checkResource("qrc:/presence/" + name) ? "qrc:/presence/" + name : "qrc:/presence/" + fallback
            }
            source: !visible ? ""
                    : model.isMyRoom ? presencePicture("avatar_myroom_small.png", "avatar_myroom.png")
                    : model.isAdHocRoom ? presencePicture("avatar_group_small.png", "avatar_group.png")
                    : !row.contact || !row.contact.presence ? presencePicture("avatar_publicroom.png", "avatar_small.png")
                    : row.contact.presence.avatarId !== ""
                      ? "image://" + row.contact.presence.avatarId + (row.contact.presence.callAvatar ? "/small/call" : "/small") : ""
        }
        Column {
            anchors.left: picture.visible ? picture.right : parent.left
            anchors.leftMargin: 6
            anchors.right: status.left
            anchors.rightMargin: 4
            anchors.top: parent.top
            anchors.topMargin: 2
            // Three lines in the row's 49 pixels: each as high as its font
            // needs, no more.
            Text {
                objectName: "historyTitle"
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                width: parent.width
                // Names come from the network: never markup.
                textFormat: Text.PlainText
                text: row.title
                elide: Text.ElideRight
                font.family: vorqStyle.fontFamily
                font.pixelSize: 13
                font.bold: row.entry !== null && row.entry.hasNewComms
                color: row.missed && !row.selected ? vorqStyle.redText
                       : row.selected ? vorqStyle.whiteText : vorqStyle.darkText
            }
            Row {
                spacing: 4
                Text {
                    objectName: "historyTime"
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14
                    text: qmlHelper.formatHistoryEntryTime(model.timestamp)
                    color: row.selected ? vorqStyle.listSecondLineActiveText : vorqStyle.listSecondLineText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 11
                }
                Image {
                    visible: row.isVoiceMail
                    source: row.isVoiceMail && row.entry ? qmlHelper.getVoicemailTypeIndicatorImage(row.entry) : ""
                }
            }
            Text {
                objectName: "historyAddress"
                lineHeightMode: Text.FixedHeight
                lineHeight: 14
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: {
                    var line = model.display !== undefined ? model.display : ""
                    if (!row.isVoiceMail || !row.entry) return line
                    var extra
                    if (row.itemSubtype === TimelineEntry.Fax)
                        extra = row.entry.mediaFileSize > 0 ? qmlHelper.formatSize(row.entry.mediaFileSize) : ""
                    else if (row.entry.mediaState === TimelineEntryVoiceMail.Playing
                             || row.entry.mediaState === TimelineEntryVoiceMail.Paused)
                        extra = "%1 / %2".arg(qmlHelper.formatDurationinMsecs(row.entry.mediaPosition))
                                         .arg(qmlHelper.formatHistoryEntryDuration(row.entry.duration))
                    else
                        extra = qmlHelper.formatHistoryEntryDuration(row.entry.duration)
                    return extra !== "" ? line + "  " + extra : line
                }
                color: row.selected ? vorqStyle.listSecondLineActiveText : vorqStyle.listSecondLineText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
        }
        Image {
            id: status
            objectName: "historyStatus"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.top: parent.top
            anchors.topMargin: 12
            width: 24
            height: 24
            readonly property string base: row.entry ? qmlHelper.getTimelineStatusImageBase(row.entry) : ""
            source: base !== "" && qmlHelper.checkResource(base + "_normal.png") ? base + "_normal.png" : ""
            MouseArea {
                anchors.fill: parent
                enabled: row.isVoiceMail
                onClicked: {
                    if (!row.selected) timelineSelectionHandler.select(index, 0)
                    row.expanded = true
                    menuHandler.showPopupMenu(true, row.entry.hasNewComms)
                }
            }
        }
        Item {
            id: voiceMailArea
            objectName: "voiceMailArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 49
            visible: row.showsVoiceMailArea
            height: failure.visible ? failure.implicitHeight + 8 : 30
            readonly property string failureText: row.entry && row.isVoiceMail ? list.failureText(row.entry.mediaState) : ""
            Text {
                id: failure
                objectName: "voiceMailFailure"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 8
                visible: voiceMailArea.failureText !== ""
                text: voiceMailArea.failureText + languageChangeProperty
                wrapMode: Text.WordWrap
                color: vorqStyle.errorText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
            Text {
                objectName: "voiceMailPlayer"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: !failure.visible
                text: row.itemSubtype === TimelineEntry.Fax ? qsTr("Open fax")
                      : row.entry && row.entry.mediaState === TimelineEntryVoiceMail.Playing ? "\u275A\u275A" : "\u25B6"
                color: vorqStyle.darkText
                font.pixelSize: 13
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (row.itemSubtype === TimelineEntry.Fax) row.entry.openFaxMessage()
                        else if (row.entry.mediaState === TimelineEntryVoiceMail.Playing) row.entry.pauseMedia()
                        else row.entry.playMedia()
                    }
                }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            visible: index !== list.count - 1
            color: vorqStyle.contactListDivider
        }
        MouseArea {
            anchors.left: parent.left
            anchors.right: status.left
            anchors.top: parent.top
            height: 49
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onEntered: list.hoveredIndex = index
            onExited: if (list.hoveredIndex === index) list.hoveredIndex = -1
            onPressed: {
                list.hoveredIndex = index
                row.pressSelected = !row.selected
                if (row.pressSelected) {
                    timelineSelectionHandler.select(index, mouse.modifiers)
                    if (mouse.button !== Qt.RightButton && !(mouse.modifiers & Qt.ControlModifier)) row.expanded = true
                }
            }
            onClicked: {
                list.forceActiveFocus()
                row.expanded = !(mouse.modifiers & Qt.ControlModifier)
                if (mouse.button === Qt.RightButton) {
                    if (!row.selected) timelineSelectionHandler.select(index, mouse.modifiers)
                    menuHandler.showPopupMenu(true, timelineSelectionHandler.selectionHasAnyMissedEntries())
                } else if (!row.pressSelected) {
                    timelineSelectionHandler.select(index, mouse.modifiers)
                }
                if (mouse.modifiers & Qt.AltModifier)
                    idsTip.showToolTip(qsTr("Unread message IDs:\n%1").arg(timelineModel.getUnreadMsgIds(row.entry)))
            }
            onDoubleClicked: {
                if (mouse.button !== Qt.LeftButton) return
                if (mouse.modifiers === Qt.NoModifier) {
                    timelineSelectionHandler.clearSelection()
                    timelineSelectionHandler.select(index, 0)
                }
                row.activate()
            }
        }
    }
}
