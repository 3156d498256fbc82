import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The history view: the voice-mail summary, the history tabs and the
// timeline's rows, or a text when the shown filter has none.
FocusScope {
    id: history
    property int voiceMailMessagesCount: 0
    readonly property alias list: list
    readonly property bool voiceMailSummaryShown: configXml ? configXml.voiceMailEnabled && !configXml.visualVoiceMailEnabled
                                                            : false

    function countOf(filterType) {
        if (!timelineModel) return 0
        if (filterType === TimelineFilter.Chat) return timelineModel.missedChatCount
        if (filterType === TimelineFilter.VoiceMail) return timelineModel.unreadVoiceMailsCount
        return timelineModel.missedCallsCount
    }
    readonly property bool retrievalFailed: timelineModel !== null && timelineModel !== undefined
        && (timelinefilterflag === TimelineFilter.VoiceMail ? timelineModel.voicemailRetrievalFailed
            : timelinefilterflag === TimelineFilter.Call ? timelineModel.calllogsRetrievalFailed : false)
    readonly property string emptyText: {
        languageChangeProperty
        if (timelinefilterflag === TimelineFilter.VoiceMail)
            return retrievalFailed ? qsTr("Voicemail list failed to load") : qsTr("You have no voicemails")
        if (timelinefilterflag === TimelineFilter.Call)
            return retrievalFailed ? qsTr("Call Logs list failed to load") : qsTr("Your call history is empty")
        return qsTr("Your chat history is empty")
    }

    Rectangle {
        id: summary
        objectName: "voiceMailSummary"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: history.voiceMailSummaryShown
        height: visible ? 34 : 0
        color: vorqStyle.lightBackground
        opacity: history.visible ? 1.0 : 0.0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Text {
            id: summaryTitle
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.top: parent.top
            anchors.topMargin: 2
            text: qsTr("Voice Mail") + languageChangeProperty
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            font.bold: true
        }
        Text {
            objectName: "voiceMailCount"
            anchors.left: summaryTitle.left
            anchors.top: summaryTitle.bottom
            text: (history.voiceMailMessagesCount > 0 ? qsTr("New messages: %1").arg(history.voiceMailMessagesCount)
                                                      : qsTr("No new messages")) + languageChangeProperty
            color: vorqStyle.mediumText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
        }
        MouseArea {
            anchors.fill: parent
            onPressed: checkVoiceMails()
        }
    }

    Row {
        id: tabs
        objectName: "historyTabs"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: summary.bottom
        visible: tabRepeater.count > 1
        height: visible ? 27 : 0
        Repeater {
            id: tabRepeater
            model: timelinetabsSorted
            delegate: Rectangle {
                id: tab
                objectName: "historyTab"
                property int filterType: model.filterType
                readonly property bool current: filterType === timelinefilterflag
                readonly property string toolTipText: timelinetabsModel ? timelinetabsModel.getToolTip(index) + languageChangeProperty : ""
                width: tabs.width / Math.max(1, tabRepeater.count)
                height: 27
                color: current ? vorqStyle.historyTabActive : mouse.containsMouse ? vorqStyle.historyTabHover : vorqStyle.historyTab
                // The tab's picture for its state, its name where none exists.
                readonly property string imageSource: {
                    var base = model.display
                    var wanted = base + (current ? "_active.png" : mouse.containsMouse ? "_hover.png" : "_normal.png")
                    if (base !== "" && qmlHelper.checkResource(wanted)) return wanted
                    return base !== "" && qmlHelper.checkResource(base + "_normal.png") ? base + "_normal.png" : ""
                }
                Image {
                    objectName: "historyTabImage"
                    anchors.centerIn: parent
                    source: tab.imageSource
                    visible: source !== ""
                }
                Text {
                    anchors.centerIn: parent
                    visible: tab.imageSource === ""
                    text: tab.toolTipText
                    color: tab.current ? vorqStyle.whiteText : vorqStyle.mediumText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 11
                }
                K.Badge {
                    objectName: "historyTabBadge"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 2
                    count: history.countOf(tab.filterType)
                    visible: count > 0
                }
                ToolTip { id: tabTip }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: setFilterForTimelineTab(index)
                    onContainsMouseChanged: containsMouse ? tabTip.showToolTip(tab.toolTipText) : tabTip.hideToolTip()
                }
            }
        }
    }

    Text {
        id: empty
        objectName: "historyEmptyText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 12
        visible: list.count === 0 || history.retrievalFailed
        text: history.emptyText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 12
    }

    HistoryList {
        id: list
        objectName: "historyList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        visible: !empty.visible
        focus: true
    }
}
