import QtQuick 2.5

// Adds the chosen contact or number to the session.
ContactSelection {
    objectName: "addParticipantList"
    title: qsTr("Add people to communication")
    buttonText: qsTr("Add")
    clearOnUse: true
    onUsed: rootWindow.addParticipantClicked(number, contactId)
    onCancelled: rootWindow.addParticipantsVisible = false
}
