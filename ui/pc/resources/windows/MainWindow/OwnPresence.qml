import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The user's own presence at the top of the main window: picture, name, the
// presence line that opens the availability menu, and the location line
// that opens the location dialog.
Item {
    id: panel
    property QtObject contact
    readonly property QtObject presence: contact ? contact.presence : null
    readonly property int presenceState: presence ? presence.internalPresence : 0
    readonly property string availability: presenceHelper
                                           ? presenceHelper.availabilityText(presenceState, true, presence && presence.isPresenceManual)
                                             + languageChangeProperty
                                           : ""
    readonly property string note: presence ? presence.statusText.replace(/\n/g, " ") : ""

    function openAvailabilityMenu() {
        if (!presenceHelper || !presenceHelper.availabilityMenu) return
        var below = presenceLine.mapToItem(null, 0, presenceLine.height)
        rootWindow.openMenu(presenceHelper.availabilityMenu, Qt.point(below.x, below.y), false)
    }

    Image {
        id: avatar
        objectName: "ownAvatar"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        sourceSize: Qt.size(48, 48)
        fillMode: Image.PreserveAspectFit
        // Without a picture of one's own, the drawn one.
        source: panel.presence && panel.presence.avatarId !== "" ? "image://" + panel.presence.avatarId
                                                                  : "qrc:/presence/avatar.png"
    }
    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        K.TextLabel {
            objectName: "ownName"
            width: parent.width
            elide: Text.ElideRight
            text: panel.contact ? panel.contact.name : ""
            font.pixelSize: 14
            font.bold: true
            color: vorqStyle.darkText
        }
        Item {
            id: presenceLine
            objectName: "ownPresenceLine"
            width: parent.width
            height: 18
            Rectangle {
                anchors.fill: parent
                color: presenceMouse.containsMouse ? vorqStyle.hoverBackground : "transparent"
                radius: 2
            }
            Image {
                id: icon
                objectName: "ownPresenceIcon"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                source: panel.presence ? qmlHelper.getPresenceIcon(panel.presenceState, true) : ""
            }
            K.TextLabel {
                objectName: "ownStatusText"
                anchors.left: icon.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: panel.availability + (panel.note !== "" ? " - " + panel.note : "")
                font.pixelSize: 12
                color: vorqStyle.mediumText
            }
            MouseArea {
                id: presenceMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.openAvailabilityMenu()
            }
        }
        K.TextLabel {
            objectName: "ownLocation"
            width: parent.width
            visible: text !== ""
            elide: Text.ElideRight
            text: panel.presence ? panel.presence.location : ""
            font.pixelSize: 11
            color: vorqStyle.listSecondLineText
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (presenceHelper) presenceHelper.showLocationPublish()
            }
        }
    }
}
