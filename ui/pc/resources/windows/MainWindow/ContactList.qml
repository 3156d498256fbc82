import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The contacts and the directory: group headers and contact rows of the
// window's contact model, or a text saying why the list is empty.
FocusScope {
    id: contacts
    property string searchText
    property int hoverCardDelay: 200
    property int contactAddedDuration: 1400
    readonly property alias list: list
    readonly property bool presenceShown: configXml ? configXml.presenceEnabled : false

    function takeFocus() { list.forceActiveFocus() }

    readonly property string emptyText: {
        languageChangeProperty
        if (xmppError && xmppErrorReason) return xmppErrorReason
        if (xmppError)
            return qsTr("Contacts are not able to be shown due to a connection error. Please try again later.")
        if (!rosterReceived) return qsTr("Retrieving...")
        if (!showOfflineContacts)
            return qsTr("None of your contacts are online. Check \"Show Offline Contacts\" in the contact menu to see all of your contacts.")
        return qsTr("Your contacts list is empty. To add contacts, search or add from the menu.")
    }

    Repeater { id: favourites; model: favoriteModel; delegate: Item {} }

    Text {
        id: empty
        objectName: "contactListEmptyText"
        anchors.fill: parent
        anchors.margins: 12
        visible: list.count === 0 && !isSearchView && !hasGroups && favourites.count === 0
        text: contacts.emptyText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 12
    }

    ListView {
        id: list
        objectName: "contactListView"
        anchors.fill: parent
        visible: !empty.visible
        clip: true
        focus: true
        model: contactModel
        boundsBehavior: Flickable.StopAtBounds
        property int hoveredIndex: -1
        currentIndex: selectionHandler ? selectionHandler.currentIndex : -1
        onCurrentIndexChanged: {
            if (selectionHandler && selectionHandler.currentIndex !== currentIndex)
                selectionHandler.currentIndex = currentIndex
        }
        onContentYChanged: hideContactMouseOver()
        onVisibleChanged: if (visible) forceActiveFocus()

        Keys.onPressed: {
            if (event.modifiers & Qt.AltModifier) return
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                triggerDefaultAction()
                event.accepted = true
            }
        }
        Keys.onReleased: {
            if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
                triggerDeleteAction(event.key)
                event.accepted = true
            }
        }

        delegate: Loader {
            id: row
            width: list.width
            // Null while the row is torn down.
            property var rowModel: model
            property int rowIndex: index
            property bool isLast: index === list.count - 1
            sourceComponent: model.itemType === GroupsModel.TypeGroup ? groupHeader : contactRow
        }
    }
    K.ScrollBar { flickable: list; anchors.right: parent.right; anchors.top: parent.top; anchors.bottom: parent.bottom }

    Component {
        id: groupHeader
        Column {
            id: header
            objectName: "groupHeader"
            property QtObject group: rowModel ? rowModel.group : null
            readonly property int count: group ? (group.isFullDir ? list.count - 1 : group.contactCount) : 0
            readonly property bool hidden: group !== null && group.isFavoriteGroup && group.contactCount === 0
                                           && favourites.count === 0
            visible: !hidden
            height: hidden ? 0 : implicitHeight
            Item {
                width: parent.width
                height: 21
                // Contacts dropped on a group of the user's join it.
                DropArea {
                    objectName: "groupDrop"
                    anchors.fill: parent
                    enabled: header.group !== null && !header.group.fixed && !header.group.isFavoriteGroup
                             && !header.group.isFullDir
                    keys: ["application/vorq.contact"]
                    onDropped: {
                        addContactsToGroupTriggered(header.group.groupId)
                        drop.accept()
                    }
                }
                Text {
                    id: arrow
                    objectName: "groupArrow"
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.group && header.group.open ? "\u25BC" : "\u25BA"
                    color: vorqStyle.mediumText
                    font.pixelSize: 9
                }
                Text {
                    id: title
                    objectName: "groupTitle"
                    anchors.left: arrow.right
                    anchors.leftMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%1 (%2)".arg(qmlHelper.getGroupName(header.group) + languageChangeProperty).arg(header.count)
                    color: vorqStyle.darkText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                }
                Text {
                    objectName: "favouritesStar"
                    anchors.left: title.right
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: header.group !== null && header.group.isFavoriteGroup
                    text: "\u2605"
                    color: vorqStyle.mediumText
                }
                Text {
                    objectName: "groupSearching"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2026"
                    opacity: header.group && header.group.searching ? 1.0 : 0.0
                    Behavior on opacity { NumberAnimation { duration: 250 } }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: {
                        if (mouse.button === Qt.RightButton) menuHandler.popupGroupMenu(header.group)
                        else header.group.open = !header.group.open
                    }
                }
            }
            Item {
                width: parent.width
                visible: contacts.searchText !== "" && header.count === 0
                height: visible ? 27 : 0
                Text {
                    objectName: "groupNotice"
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: (header.group && header.group.searching ? qsTr("Searching...") : qsTr("No matches found"))
                          + languageChangeProperty
                    color: vorqStyle.mediumText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 11
                }
            }
        }
    }

    Component {
        id: contactRow
        Rectangle {
            id: contactItem
            objectName: "contactRow"
            property QtObject contact: rowModel ? rowModel.contact : null
            readonly property QtObject presence: contact ? contact.presence : null
            readonly property bool selected: rowModel ? rowModel.isSelected === true : false
            readonly property string name: contact && contact.name !== "" ? contact.name
                                                                           : qsTr("Unknown") + languageChangeProperty
            readonly property bool hitShown: contacts.searchText !== "" && contact !== null
                                             && contact.searchHitString !== "" && contact.searchHitString !== contact.name
            readonly property string plainName: name + (hitShown ? " (" + contact.searchHitString + ")" : "")
            readonly property string secondLine: {
                if (presence && presence.location !== "")
                    return presence.location + " " + qmlHelper.formatTime(presence.date)
                if (presence && presence.statusText !== "") return presence.statusText.replace(/\n/g, " ")
                if (contact && (contact.isSearchResult || !presence) && contact.callUri !== ""
                        && contact.callUri !== contact.name)
                    return qmlHelper.getCallNumberPrefix(contact) + contact.callUri
                return ""
            }
            readonly property string availability: contact && !contact.isSearchResult && showStatus
                                                   && presence && presenceHelper
                                                   ? presenceHelper.availabilityText(presence.internalPresence) : ""
            property bool pressSelected: false
            property bool flashing: false
            height: contacts.presenceShown || secondLine !== "" ? 35 : 28
            color: selected ? vorqStyle.activeBackground
                            : list.hoveredIndex === rowIndex ? vorqStyle.hoverBackground : "transparent"

            Connections {
                target: contactItem.contact
                function onContactAdded() { flash.restart() }
            }
            SequentialAnimation {
                id: flash
                PropertyAction { target: contactItem; property: "flashing"; value: true }
                NumberAnimation { target: flashBackground; property: "opacity"; to: 1; duration: 300 }
                PauseAnimation { duration: Math.max(0, contacts.contactAddedDuration - 300) }
                PropertyAction { target: contactItem; property: "flashing"; value: false }
                NumberAnimation { target: flashBackground; property: "opacity"; to: 0; duration: 300 }
            }
            Rectangle {
                id: flashBackground
                anchors.fill: parent
                color: vorqStyle.activeIndicator
                opacity: 0
            }

            Image {
                id: picture
                objectName: "contactPicture"
                anchors.left: parent.left
                anchors.leftMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                visible: contacts.presenceShown
                source: contactItem.presence && contactItem.presence.avatarId !== ""
                        ? "image://" + contactItem.presence.avatarId + "/small" : ""
            }
            Image {
                id: presenceIcon
                objectName: "contactPresenceIcon"
                anchors.left: picture.visible ? picture.right : parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: contactItem.presence ? 18 : 0
                fillMode: Image.PreserveAspectFit
                source: contactItem.presence ? qmlHelper.getPresenceIcon(contactItem.presence.internalPresence) : ""
            }
            Column {
                anchors.left: presenceIcon.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: nameText
                    objectName: "contactName"
                    width: parent.width
                    readonly property string shownText: contactItem.flashing ? qsTr("Contact Added") + languageChangeProperty
                                                                           : contactItem.plainName
                    textFormat: Text.StyledText
                    elide: Text.ElideRight
                    text: contactItem.flashing || contactItem.selected || contacts.searchText === ""
                          ? shownText.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                          : qmlHelper.modifyStyle(shownText, contacts.searchText,
                                                  "color:" + vorqStyle.whiteText + ";background-color:" + vorqStyle.activeIndicator,
                                                  vorqStyle.fontFamily, 13, 10000)
                          + (contactItem.availability !== "" ? " (%1)".arg(contactItem.availability) : "")
                    color: contactItem.selected ? vorqStyle.whiteText : vorqStyle.darkText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 13
                }
                Text {
                    objectName: "contactSecondLine"
                    width: parent.width
                    visible: text !== ""
                    text: contactItem.secondLine
                    elide: Text.ElideRight
                    color: contactItem.selected ? vorqStyle.listSecondLineActiveText : vorqStyle.listSecondLineText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 11
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                visible: !isLast
                color: vorqStyle.contactListDivider
            }
            Timer {
                id: hoverTimer
                objectName: "hoverCardTimer"
                interval: contacts.hoverCardDelay
                onTriggered: if (mouse.containsMouse) showContactMouseOver(contactItem.contact)
            }
            // What a drag of the row carries: both lists' selections.
            Item {
                id: dragProxy
                objectName: "contactDragProxy"
                property string dragText
                Drag.dragType: Drag.Automatic
                Drag.supportedActions: Qt.CopyAction
                Drag.mimeData: ({ "application/vorq.contact": dragText })
                Drag.active: mouse.drag.active
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                drag.target: dragProxy
                onPressed: {
                    list.hoveredIndex = rowIndex
                    contactItem.pressSelected = !contactItem.selected
                    if (contactItem.pressSelected) selectionHandler.select(rowIndex, mouse.modifiers)
                    hoverTimer.stop()
                    hideContactMouseOver()
                    dragProxy.dragText = activeCommsDragDropHandler
                            ? activeCommsDragDropHandler.mergeSelections(activeSelectionHandler.selectionAsString(),
                                                                         selectionHandler.selectionAsString())
                            : ""
                }
                onClicked: {
                    list.forceActiveFocus()
                    if (mouse.button === Qt.RightButton) {
                        if (!contactItem.selected) selectionHandler.select(rowIndex, mouse.modifiers)
                        hideContactMouseOver()
                        menuHandler.showPopupMenu()
                    } else if (!contactItem.pressSelected) {
                        selectionHandler.select(rowIndex, mouse.modifiers)
                    }
                }
                onDoubleClicked: {
                    if (mouse.button !== Qt.LeftButton) return
                    var plain = mouse.modifiers === Qt.NoModifier
                    if (plain) {
                        selectionHandler.clearSelection()
                        selectionHandler.select(rowIndex, 0)
                    }
                    var onPicture = picture.visible && mouse.x >= picture.x && mouse.x < picture.x + picture.width
                    if (onPicture) {
                        if (!plain) return
                        var card = actionsProvider.getActionById(Action.VCardContact)
                        if (card) card.trigger()
                    } else {
                        actionsProvider.triggerDefaultAction()
                    }
                }
                onEntered: hoverTimer.restart()
                onExited: {
                    list.hoveredIndex = -1
                    hoverTimer.stop()
                    hideContactMouseOver()
                }
            }
        }
    }
}
