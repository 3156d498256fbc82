import QtQuick 2.5
import QtQuick.Controls.Styles 1.4
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One field of the contact card: its name on the left, its value on the
// right, in a box while the card edits.
FocusScope {
    id: row
    objectName: "contactCardField"
    readonly property QtObject contact: rootWindow.contact
    readonly property bool editing: rootWindow.editMode || rootWindow.addMode
    property alias fieldObject: field
    property alias fieldValue: field.text
    readonly property int type: fieldType
    readonly property int group: fieldGroup
    readonly property string name: fieldName
    readonly property bool jidAndXmpp: type === FieldData.JidField && rootWindow.xmppEnabled
    readonly property bool editable: jidAndXmpp ? rootWindow.addMode && contact !== null && contact.jid === ""
                                                : editing && fieldEditable
    property bool firstFieldInGrouping: index === 0
    readonly property string contactProperty: propertyOf(type)
    readonly property bool hiddenReading: contact !== null
                                          && ((type === FieldData.HiraganaFirstNameField && fieldValue === contact.firstName)
                                              || (type === FieldData.HiraganaLastNameField && fieldValue === contact.lastName))
    // The room is the contact's own: shown, never written back or reloaded.
    readonly property bool writable: type !== FieldData.CollabRoomField

    visible: editing || (fieldValue !== "" && !hiddenReading)
    height: visible ? Math.max(label.paintedHeight, 22) + topGap + 3 : 0
    readonly property int topGap: firstFieldInGrouping ? 15 : 3

    function propertyOf(fieldType) {
        switch (fieldType) {
        case FieldData.DisplayNameField: return "displayName"
        case FieldData.FirstNameField: return "firstName"
        case FieldData.LastNameField: return "lastName"
        case FieldData.WorkPhoneField: return "workPhone"
        case FieldData.ExtensionField: return "extensionNumber"
        case FieldData.MobilePhoneField: return "mobilePhone"
        case FieldData.PersonalPhoneField: return "homePhone"
        case FieldData.StreetField: return "street"
        case FieldData.CityField: return "city"
        case FieldData.PostalCodeField: return "postalCode"
        case FieldData.CountryField: return "country"
        case FieldData.EmailField: return "email"
        case FieldData.JidField: return "jid"
        case FieldData.ConferencePhoneField: return "conferenceNumber"
        case FieldData.ConferenceIdField: return "conferencePin1"
        case FieldData.ConferencePinField: return "conferencePin2"
        case FieldData.WebUrlField: return "webAddress"
        case FieldData.CollabRoomField: return "meshtideRoomID"
        case FieldData.TitleField: return "title"
        case FieldData.DepartmentField: return "department"
        case FieldData.HiraganaFirstNameField: return "hiraganaFirstName"
        case FieldData.HiraganaLastNameField: return "hiraganaLastName"
        case FieldData.RegionField: return "region"
        case FieldData.LocationField: return "location"
        case FieldData.YahooIdField: return "yahooID"
        case FieldData.PagerField: return "pager"
        case FieldData.VtUserIdField: return "vtUserID"
        case FieldData.GroupIdField: return "groupID"
        }
        return ""
    }
    function contactValue() {
        if (!contact || contactProperty === "") return ""
        var value = contact[contactProperty]
        return value === undefined || value === null ? "" : String(value)
    }
    function setFieldFromContact() {
        if (writable) field.text = contactValue()
    }
    function saveDetail() {
        if (writable && contact && contactProperty !== "") contact[contactProperty] = field.text
    }
    // The primary phone number is bold.
    property bool primary: false
    function setBold(bold) { primary = bold }
    function updateBolding() { rootObject.updateBolding() }
    // The gap above a row opens a group: the nearest earlier visible row of
    // the same group closes it, an earlier row of another group opens it.
    function checkFirstFieldInGroup() {
        if (index === 0) {
            firstFieldInGrouping = true
            return
        }
        var repeater = row.parent ? findRepeater(row.parent) : null
        for (var i = index - 1; repeater && i >= 0; --i) {
            var earlier = repeater.itemAt(i)
            if (!earlier) continue
            if (earlier.group !== group) {
                firstFieldInGrouping = true
                return
            }
            if (earlier.visible) {
                firstFieldInGrouping = false
                return
            }
        }
        firstFieldInGrouping = false
    }
    function findRepeater(column) {
        for (var i = 0; i < column.children.length; ++i)
            if (column.children[i].objectName === "fieldRepeater") return column.children[i]
        return null
    }
    function isSyncField() {
        return (type === FieldData.JidField && rootWindow.xmppEnabled) || type === FieldData.EmailField
               || type === FieldData.WorkPhoneField || type === FieldData.ExtensionField
    }

    Component.onCompleted: {
        checkFirstFieldInGroup()
        field.cursorPosition = 0
    }
    Connections {
        target: rootWindow
        function onGroupingsChanged() { row.checkFirstFieldInGroup() }
    }
    onEditableChanged: field.cursorPosition = 0

    Text {
        id: label
        objectName: "fieldName"
        x: 0
        y: row.topGap
        width: 115
        text: row.name
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
        color: vorqStyle.highlightText
    }
    Rectangle {
        id: box
        objectName: "fieldBox"
        anchors.left: label.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        y: row.topGap
        height: 22
        visible: row.editing
        color: row.editable ? "white" : vorqStyle.mediumBackground
        // A ring shows which field the keys go to, not only the caret.
        readonly property bool focused: row.editable && field.activeFocus
        border.width: focused ? 2 : 1
        border.color: focused ? vorqStyle.settingsFocusIndicator
                              : row.editable ? vorqStyle.activeBackground : vorqStyle.mediumDivider
    }
    K.TextField {
        id: field
        objectName: "fieldText"
        anchors.left: label.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        y: row.topGap
        height: 22
        focus: true
        readOnly: !row.editable
        activeFocusOnTab: false
        maximumLength: 100
        text: row.contactValue()
        font.family: vorqStyle.fontFamily
        font.pixelSize: 12
        font.italic: row.editing && !row.editable
        font.weight: row.primary ? Font.Bold : row.editing && !row.editable ? Font.Light : Font.Normal
        style: TextFieldStyle {
            textColor: row.editing && !row.editable ? vorqStyle.mediumText : "black"
            background: Item {}
            padding.left: 3
        }
        onTextChanged: {
            if (!row.editable) {
                cursorPosition = 0
                return
            }
            // One line: returns go, line feeds become blanks.
            if (text.indexOf("\r") !== -1 || text.indexOf("\n") !== -1)
                text = text.replace(/\r/g, "").replace(/\n/g, " ")
        }
        onActiveFocusChanged: {
            if (activeFocus || !rootWindow.addMode || !rootWindow.syncingPossible || !row.isSyncField())
                return
            row.saveDetail()
            rootWindow.trySyncing(row.type)
        }
    }
}
