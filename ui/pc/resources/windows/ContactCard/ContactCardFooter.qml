import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The card's footer: the contact's communication buttons on the left, the
// card's own buttons on the right.
Rectangle {
    id: footer
    color: vorqStyle.lightBackground
    readonly property QtObject contact: rootWindow.contact
    readonly property bool temporary: contact !== null && contact.isTemporary
    readonly property bool viewing: !rootWindow.editMode && !rootWindow.addMode
    // The provider's Add Contact action, looked up again whenever its rows change.
    property QtObject addAction: null
    readonly property bool addVisible: (rootWindow.addMode || temporary) && addAction !== null
                                       && addAction.runnable
    // Some field of the page holds a value.
    property bool detailsPresent: false
    signal saveFields()
    readonly property bool editVisible: viewing && !temporary && !rootWindow.readOnlyMode

    function findAddAction() {
        addAction = rootWindow.actionsProvider ? rootWindow.actionsProvider.getActionById(17) : null
    }
    Component.onCompleted: findAddAction()
    Connections {
        target: rootWindow.actionsProvider
        function onModelReset() { footer.findAddAction() }
    }

    // The menu entries follow the buttons, where the card has a menu bar.
    readonly property QtObject addContactVoter: typeof menuBarHandler !== "undefined" && menuBarHandler
                                                ? menuBarHandler.getVoterObject(MenuBarActionId.EAddContact, footer) : null
    readonly property QtObject editProfileVoter: typeof menuBarHandler !== "undefined" && menuBarHandler
                                                 ? menuBarHandler.getVoterObject(MenuBarActionId.EEditProfile, footer) : null
    Binding { target: footer.addContactVoter; property: "enabled"; value: addButton.enabled; when: footer.addContactVoter !== null }
    Binding { target: footer.addContactVoter; property: "visible"; value: addButton.visible; when: footer.addContactVoter !== null }
    Binding { target: footer.editProfileVoter; property: "visible"; value: editButton.visible; when: footer.editProfileVoter !== null }

    K.CommunicationButtons {
        objectName: "communicationButtons"
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: !rootWindow.editMode && (!rootWindow.addMode || footer.temporary)
        model: rootWindow.actionsProvider
        provider: rootWindow.actionsProvider
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        FooterButton {
            objectName: "importButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_import"
            tip: qsTr("Import The Directory Information to Profile") + rootWindow.languageChangeProperty
            visible: rootWindow.importFromDirectoryPossible
            onClicked: rootWindow.importFromDirectory()
        }
        FooterButton {
            id: addButton
            objectName: "addButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_add"
            tip: qsTr("Add to Contact List") + rootWindow.languageChangeProperty
            visible: footer.addVisible
            enabled: footer.detailsPresent
            onClicked: {
                footer.saveFields()
                rootWindow.addContact()
            }
        }
        FooterButton {
            objectName: "saveButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_checkmark"
            tip: qsTr("Save") + rootWindow.languageChangeProperty
            visible: rootWindow.editMode
            onClicked: rootWindow.saveDetails()
        }
        FooterButton {
            objectName: "cancelButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_cancel"
            tip: qsTr("Cancel") + rootWindow.languageChangeProperty
            visible: rootWindow.addMode || rootWindow.editMode
            onClicked: {
                if (rootWindow.addMode) rootWindow.close()
                else rootWindow.cancelEdit()
            }
        }
        FooterButton {
            id: editButton
            objectName: "editButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_edit"
            tip: qsTr("Edit Contact") + rootWindow.languageChangeProperty
            visible: footer.editVisible
            onClicked: rootWindow.editMode = true
        }
        FooterButton {
            objectName: "deleteButton"
            imageBase: "qrc:/windows/ContactCard/contactcard_delete"
            tip: qsTr("Delete Contact") + rootWindow.languageChangeProperty
            visible: footer.editVisible
            onClicked: rootWindow.deleteContact()
        }
    }
}
