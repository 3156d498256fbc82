import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The ongoing communications above the views: a header that opens and
// closes the list, and a row per communication with its state and, for
// calls, the call buttons; typed digits become DTMF, dropped contacts join.
FocusScope {
    id: active
    property int leftPaneHeight: 0
    property string view
    signal dropped()
    signal dialpadFocusWanted()

    readonly property bool isOpen: activeCommsFilter ? activeCommsFilter.open : false
    readonly property int total: allRows.count
    readonly property int shown: list.count
    readonly property bool singleCall: total === 1 && allRows.count === 1 && allRows.itemAt(0) !== null
                                       && allRows.itemAt(0).isCall
    readonly property int naturalHeight: 23 + shown * 35 + 2
    readonly property alias list: list
    visible: total > 0
    height: visible ? Math.min(naturalHeight, Math.floor(leftPaneHeight * 0.75)) : 0
    clip: true

    // Every communication, whether the list shows it or not.
    Repeater {
        id: allRows
        model: activeCommsModel
        delegate: Item {
            readonly property QtObject session: model.activecomm !== undefined ? model.activecomm : null
            readonly property bool isCall: session !== null && session.call !== null
        }
    }
    onSingleCallChanged: if (singleCall && activeCommsFilter) activeCommsFilter.open = true

    function inProgress(state) {
        return state === Call.Active || state === Call.Established || state === Call.UpdatingVideo
    }
    function waiting(state) { return state === Call.Incoming || state === Call.IncomingWaiting }
    function onHold(state) { return state === Call.HeldLocal || state === Call.HeldRemote || state === Call.HeldBoth }

    QmlClipboardAdapter { id: dialClipboard }

    Rectangle {
        id: header
        objectName: "activeHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 21
        color: vorqStyle.mediumBackground
        enabled: active.total > 1 || !active.singleCall
        readonly property string text: (active.total === 1 || active.isOpen
                                        ? qsTr("Active (%1)").arg(active.total)
                                        : qsTr("Active (%1 of %2)").arg(active.shown).arg(active.total))
                                       + languageChangeProperty
        Text {
            id: arrow
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: active.isOpen ? "\u25BC" : "\u25BA"
            font.pixelSize: 9
            color: vorqStyle.mediumText
            opacity: header.enabled ? 1.0 : 0.4
        }
        Text {
            objectName: "activeHeaderText"
            anchors.left: arrow.right
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            text: header.text
            color: vorqStyle.darkText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                var open = !activeCommsFilter.open
                activeCommsFilter.open = open
                setActiveCommExpanded(open)
            }
        }
    }

    ListView {
        id: list
        objectName: "activeList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.topMargin: 2
        anchors.bottom: divider.top
        clip: true
        focus: true
        model: activeModel
        interactive: contentHeight > height
        Component.onCompleted: forceActiveFocus()

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                triggerDefaultAction()
                event.accepted = true
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                event.accepted = true
            }
        }
        Keys.onReleased: {
            if (event.key === Qt.Key_Tab) {
                moveSelection(false, false)
                event.accepted = true
            } else if (event.key === Qt.Key_Backtab) {
                moveSelection(true, false)
                event.accepted = true
            }
        }

        delegate: ActiveCommunicationRow {
            width: list.width
            isLast: index === list.count - 1
            rowIndex: index
            session: model.activecomm !== undefined ? model.activecomm : null
            selected: model.isSelected === true
            dialpadShown: active.view === "dialpadView"
            onDroppedOn: active.dropped()
            onDialpadFocusWanted: active.dialpadFocusWanted()
            clipboard: dialClipboard
        }
    }
    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: vorqStyle.mediumDivider
    }
}
