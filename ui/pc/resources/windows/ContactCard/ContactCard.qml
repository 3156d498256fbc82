import QtQuick 2.5
import QtQuick.Window 2.2
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One contact's details: the presence header in view mode, then a row per
// field of the card's fields model, and the footer with the card's buttons.
K.Window {
    id: page
    objectName: "contactCardPage"
    width: 345
    color: "white"
    readonly property QtObject contact: rootWindow.contact
    readonly property bool editing: rootWindow.editMode || rootWindow.addMode
    // Some field holds a value (what the add button waits for).
    property bool detailsPresent: false
    // The phone rows in the order that decides the primary number.
    readonly property var phoneTypes: [FieldData.WorkPhoneField, FieldData.ExtensionField,
                                       FieldData.MobilePhoneField, FieldData.PersonalPhoneField]

    function fieldRows() {
        var rows = []
        for (var i = 0; i < fieldRepeater.count; ++i) {
            var row = fieldRepeater.itemAt(i)
            if (row) rows.push(row)
        }
        return rows
    }
    function saveDetails() {
        var rows = fieldRows()
        for (var i = 0; i < rows.length; ++i) rows[i].saveDetail()
    }
    function editCanceled() {
        var rows = fieldRows()
        for (var i = 0; i < rows.length; ++i) rows[i].setFieldFromContact()
    }
    // What every row holds now, by field type, for the card's checks.
    function fieldValues() {
        var rows = fieldRows()
        var values = []
        for (var i = 0; i < rows.length; ++i)
            if (rows[i].editable) values.push({type: rows[i].type, value: rows[i].fieldValue})
        return values
    }
    function hasDetails() {
        var rows = fieldRows()
        for (var i = 0; i < rows.length; ++i)
            if (rows[i].fieldValue !== "") return true
        return false
    }
    // The first phone row with a number is the primary one, shown bold.
    function updateBolding() {
        var rows = fieldRows()
        var primaryFound = false
        for (var p = 0; p < phoneTypes.length; ++p) {
            for (var i = 0; i < rows.length; ++i) {
                if (rows[i].type !== phoneTypes[p]) continue
                var primary = !primaryFound && rows[i].fieldValue !== ""
                rows[i].setBold(primary)
                if (primary) primaryFound = true
            }
        }
    }
    function isPhoneType(type) { return phoneTypes.indexOf(type) !== -1 }
    // The next (or previous) visible editable row after the focused one.
    function moveFocus(forward) {
        var rows = fieldRows()
        var editable = []
        var current = -1
        for (var i = 0; i < rows.length; ++i) {
            if (!rows[i].visible || !rows[i].editable) continue
            if (rows[i].fieldObject.activeFocus) current = editable.length
            editable.push(rows[i])
        }
        if (editable.length === 0) return
        var next = current === -1 ? (forward ? 0 : editable.length - 1)
                                  : (current + (forward ? 1 : editable.length - 1)) % editable.length
        var row = editable[next]
        row.fieldObject.forceActiveFocus()
        row.fieldObject.selectAll()
        var top = row.mapToItem(content, 0, 0).y
        if (top < flick.contentY) flick.contentY = top
        else if (top + row.height > flick.contentY + flick.height)
            flick.contentY = Math.min(top + row.height - flick.height, flick.contentHeight - flick.height)
    }

    // The card opens, and grows, to show every field without scrolling, as
    // far as the screen allows; it never shrinks under the user's own size.
    readonly property int neededHeight: page.contentArea.y + content.height + flick.anchors.bottomMargin
                                        + footer.height
    readonly property int fittedHeight: Math.min(neededHeight, Screen.desktopAvailableHeight - 60)
    height: Math.max(450, fittedHeight)
    onFittedHeightChanged: if (rootWindow.height < fittedHeight) rootWindow.height = fittedHeight

    Keys.onTabPressed: if (page.editing) page.moveFocus(true)
    Keys.onBacktabPressed: if (page.editing) page.moveFocus(false)

    Flickable {
        id: flick
        objectName: "fieldsArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.bottomMargin: 15
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: content.height
        clip: true

        Column {
            id: content
            width: flick.width - 10
            ContactCardPresenceInfo {
                id: presenceInfo
                objectName: "presenceInfo"
                width: parent.width
                visible: !page.editing
            }
            Rectangle {
                objectName: "presenceDivider"
                width: parent.width
                height: 2
                visible: !page.editing
                color: vorqStyle.mediumDivider
            }
            Repeater {
                id: fieldRepeater
                objectName: "fieldRepeater"
                model: rootWindow.fieldsModel
                delegate: ContactCardField {
                    width: content.width
                    onFieldValueChanged: {
                        if (page.isPhoneType(type)) page.updateBolding()
                        page.detailsPresent = page.hasDetails()
                    }
                }
                onItemAdded: {
                    page.updateBolding()
                    page.detailsPresent = page.hasDetails()
                }
            }
        }
    }
    K.ScrollBar {
        objectName: "fieldsScrollBar"
        flickable: flick
    }
    ContactCardFooter {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 35
        detailsPresent: page.detailsPresent
        onSaveFields: page.saveDetails()
    }
    Component.onCompleted: updateBolding()
}
