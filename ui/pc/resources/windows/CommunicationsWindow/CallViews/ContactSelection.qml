import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Utils 2.0 as KU

// Search and dial: the typed text filters the window's contact model, a
// picked contact offers its numbers, and the chosen number goes to the
// window's attended-call source whenever it changes.
Rectangle {
    id: selection
    objectName: "contactSelection"

    property string title: ""
    property string buttonText: ""
    // Clears the fields and cancels itself once the first button was used.
    property bool clearOnUse: false
    // The two attended-transfer buttons (talk-first transfers).
    property bool attendedButtons: false
    // Set while a request runs (the transfer widget waits for its result).
    property bool busy: false
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject call: session ? session.call : null
    readonly property bool teqaCall: call !== null && (call.type === Call.TeqaCall || call.type === Call.TeqaConference)
    readonly property bool secondCall: session !== null && session.hasAssociatedSecondCall

    property int contactId: -1
    property bool listOpen: false
    property bool picking: false
    readonly property string selectedNumber: {
        if (contactId < 0 || numbers.currentIndex < 0 || numbers.currentIndex >= numberEntries.length)
            return field.text
        var entry = numberEntries[numbers.currentIndex]
        // A bare address (a contact without numbers) is taken whole; a
        // labelled number, a SIP address too, loses its label.
        if (entry.indexOf("sip:") === 0) return entry
        var separator = entry.indexOf(": ")
        return separator >= 0 ? entry.substring(separator + 2) : entry
    }
    property var numberEntries: []
    readonly property bool firstButtonEnabled: field.text !== "" && !listOpen && !busy

    signal used(string number, int contactId)
    signal cancelled()

    height: 115
    color: vorqStyle.whiteBackground

    function clear() {
        contactId = -1
        numberEntries = []
        field.text = ""
        listOpen = false
    }
    function cancel() {
        clear()
        cancelled()
    }
    // The numbers of a contact, as the number box offers them.
    function entriesOf(contact) {
        var entries = []
        var kinds = [[qsTr("Work%1%2"), contact.workPhone], [qsTr("Extension%1%2"), contact.extensionNumber],
                     [qsTr("Mobile%1%2"), contact.mobilePhone], [qsTr("Personal%1%2"), contact.homePhone]]
        for (var i = 0; i < kinds.length; ++i)
            if (kinds[i][1]) entries.push(kinds[i][0].arg(": ").arg(kinds[i][1]))
        if (entries.length === 0 && contact.callUri) entries.push(contact.callUri)
        return entries
    }
    function pick(contact) {
        if (!contact) return
        numberEntries = entriesOf(contact)
        numbers.currentIndex = numberEntries.length > 0 ? 0 : -1
        contactId = contact.id
        picking = true
        field.text = contact.name
        picking = false
        closeList()
    }
    function closeList() {
        if (!listOpen) return
        listOpen = false
        if (contactId < 0 && rootWindow) rootWindow.setAttendedCallNumber(selectedNumber)
    }
    function useFirstButton() {
        if (!firstButtonEnabled) return
        used(selectedNumber, contactId)
        if (clearOnUse) cancel()
    }
    onSelectedNumberChanged: if (rootWindow) rootWindow.setAttendedCallNumber(selectedNumber)
    onVisibleChanged: if (visible) field.forceActiveFocus()

    Text {
        id: titleText
        objectName: "contactSelectionTitle"
        x: 8
        y: 4
        textFormat: Text.StyledText
        text: selection.title + " " + qsTr("%1 [Cancel]%2").arg("<a href=\"cancel\">").arg("</a>")
        color: vorqStyle.darkText
        onLinkActivated: selection.cancel()
    }
    Controls.TextField {
        id: field
        objectName: "searchField"
        x: 8
        y: 24
        width: parent.width - 16 - clearCross.width
        placeholderText: qsTr("Search and Dial")
        enabled: !selection.secondCall && !selection.busy
        onTextChanged: {
            if (rootWindow) rootWindow.searchTextChanged(text)
            if (selection.picking) return
            selection.contactId = -1
            selection.numberEntries = []
            selection.listOpen = text !== "" && matches.count > 0
            matches.currentIndex = -1
            if (!selection.listOpen && rootWindow) rootWindow.setAttendedCallNumber(selection.selectedNumber)
        }
        Keys.onDownPressed: {
            if (selection.listOpen && matches.currentIndex < matches.count - 1) matches.currentIndex++
        }
        Keys.onUpPressed: {
            if (selection.listOpen && matches.currentIndex > 0) matches.currentIndex--
        }
        Keys.onEscapePressed: selection.closeList()
        function enter() {
            if (selection.listOpen) {
                if (matches.currentIndex >= 0 && matches.currentItem) {
                    selection.pick(matches.currentItem.contact)
                } else {
                    selection.closeList()
                    firstButton.forceActiveFocus()
                }
                return
            }
            selection.useFirstButton()
        }
        Keys.onReturnPressed: enter()
        Keys.onEnterPressed: enter()
    }
    Text {
        id: clearCross
        objectName: "clearSearch"
        anchors.left: field.right
        anchors.verticalCenter: field.verticalCenter
        width: 16
        text: "\u2715"
        visible: field.text !== ""
        color: vorqStyle.darkText
        MouseArea { anchors.fill: parent; onClicked: field.text = "" }
    }
    Controls.ComboBox {
        id: numbers
        objectName: "numberBox"
        x: 8
        anchors.top: field.bottom
        anchors.topMargin: 4
        width: field.width
        model: selection.numberEntries
        enabled: !selection.secondCall && !selection.busy
        visible: selection.numberEntries.length > 0
    }
    Row {
        objectName: "contactSelectionButtons"
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        spacing: 6
        K.TextButton {
            id: firstButton
            objectName: "firstButton"
            text: selection.buttonText
            visible: selection.buttonText !== ""
            enabled: selection.firstButtonEnabled
            onClicked: selection.useFirstButton()
        }
        K.TextButton {
            objectName: "attendedAudioButton"
            visible: selection.attendedButtons
            text: selection.teqaCall ? qsTr("Attended Audio from Phone") : qsTr("Attended Audio")
            enabled: !selection.secondCall && selection.selectedNumber !== "" && !selection.listOpen
            onClicked: selection.session.createSecondCall(selection.selectedNumber, true)
        }
        K.TextButton {
            objectName: "attendedVideoButton"
            KU.ProvidedAction { id: providedOwnVideo; provider: actionsProvider; actionId: 6 }
            KU.ProvidedAction { id: providedAttendedVideo; provider: attendedCallActionsProvider; actionId: 6 }
            readonly property QtObject ownVideo: providedOwnVideo.action
            readonly property QtObject attendedVideo: providedAttendedVideo.action
            visible: selection.attendedButtons && !selection.teqaCall && ownVideo !== null && ownVideo.runnable
                     && attendedVideo !== null && attendedVideo.runnable
            text: qsTr("Attended Video")
            enabled: !selection.secondCall && selection.selectedNumber !== "" && !selection.listOpen
            onClicked: selection.session.createSecondCall(selection.selectedNumber, false)
        }
    }
    // The matches drop down below the field, over what follows.
    Rectangle {
        objectName: "matchList"
        x: field.x
        anchors.top: field.bottom
        width: field.width
        height: Math.min(matches.count, 3) * 18
        visible: selection.listOpen
        z: 2
        border.width: 1
        border.color: vorqStyle.mediumDivider
        ListView {
            id: matches
            objectName: "matches"
            anchors.fill: parent
            clip: true
            model: rootWindow ? rootWindow.contactModel : null
            currentIndex: -1
            onCountChanged: if (count === 0) selection.listOpen = false
            delegate: Rectangle {
                id: row
                objectName: "matchRow"
                readonly property QtObject contact: model.contact
                width: matches.width
                height: 18
                color: ListView.isCurrentItem ? vorqStyle.mediumDivider : "transparent"
                Text {
                    objectName: "matchName"
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: row.contact ? row.contact.name : ""
                    color: vorqStyle.darkText
                }
                MouseArea { anchors.fill: parent; onClicked: selection.pick(row.contact) }
            }
        }
    }
}
