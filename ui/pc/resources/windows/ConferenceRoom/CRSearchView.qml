import QtQuick 2.5
import Kelvane 2.0

// Finds a room to join: the rooms joined last while the text is too short to
// search, else the directory's hits. Choosing a row joins that room.
Column {
    id: search
    objectName: "CRSearchView"
    readonly property QtObject contactSearch: rootWindow.contactSearch
    readonly property QtObject controller: rootWindow.commsSessionController
    // An empty field has nothing to search for, whatever the directory allows.
    readonly property int minimumLength: Math.max(1, contactSearch ? contactSearch.minimumSearchLength : 1)
    readonly property bool showsRecent: field.text.length < minimumLength
    readonly property bool searching: contactSearch !== null && contactSearch.searching === true
    readonly property var rows: showsRecent ? (controller ? controller.recentRooms : null)
                                            : rootWindow.contactSearchModel
    property alias text: field.text
    spacing: sizeHelper.getSize(SizeHelper.SmallMargin)

    function choose(contact) {
        if (controller && contact) controller.joinRoom(contact)
        field.text = ""
    }
    function status() {
        if (showsRecent) return qsTr("Recent:")
        if (searching) return qsTr("Searching...")
        return rowList.count === 0 ? qsTr("No match found") : ""
    }

    Rectangle {
        width: sizeHelper.getSize(SizeHelper.ContentWidth) / 2
        height: sizeHelper.getSize(SizeHelper.ButtonHeight)
        radius: 6
        color: vorqStyle.conferenceRoomWhiteBackground
        TextInput {
            id: field
            objectName: "searchField"
            anchors.fill: parent
            anchors.margins: sizeHelper.getSize(SizeHelper.SmallMargin) / 2
            verticalAlignment: TextInput.AlignVCenter
            focus: true
            clip: true
            selectionColor: vorqStyle.conferenceRoomTextSelection
            color: vorqStyle.conferenceRoomBlackText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
            onTextChanged: if (text.length >= search.minimumLength) rootWindow.searchContacts(text)
            Text {
                objectName: "searchPlaceholder"
                anchors.verticalCenter: parent.verticalCenter
                visible: field.text === ""
                text: qsTr("Search to join") + rootWindow.languageChangeProperty
                color: vorqStyle.conferenceRoomButtonStroke
                font: field.font
            }
        }
    }
    Text {
        objectName: "searchStatus"
        visible: text !== ""
        text: search.status() + rootWindow.languageChangeProperty
        color: search.showsRecent ? vorqStyle.conferenceRoomRecentsLabel : vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
    }
    ListView {
        id: rowList
        objectName: "searchRows"
        width: sizeHelper.getSize(SizeHelper.ContentWidth) / 2
        height: search.height > 0 ? Math.max(0, search.height - y) : contentHeight
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin) / 2
        interactive: contentHeight > height
        clip: true
        model: search.rows
        delegate: Rectangle {
            objectName: "searchRow"
            readonly property string text: model.display
            width: rowList.width
            height: sizeHelper.getSize(SizeHelper.ButtonHeight)
            radius: 6
            color: rowArea.pressed ? vorqStyle.conferenceRoomButtonPressed : vorqStyle.conferenceRoomTransparentBg
            border.width: 1
            border.color: vorqStyle.conferenceRoomButtonStroke
            Text {
                objectName: "searchRowText"
                anchors.verticalCenter: parent.verticalCenter
                x: sizeHelper.getSize(SizeHelper.SmallMargin)
                width: parent.width - 2 * x
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: parent.text
                color: vorqStyle.conferenceRoomWhiteText
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                onClicked: search.choose(model.contact)
            }
        }
    }
}
