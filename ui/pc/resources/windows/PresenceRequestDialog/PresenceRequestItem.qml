import QtQuick 2.3
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One presence request: who asks, and the two answers.
Item {
    id: item
    objectName: "requestRow"
    property QtObject contact

    Column {
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            objectName: "requestName"
            width: parent.width
            text: item.contact ? item.contact.name : ""
            font.pixelSize: 12
            font.family: vorqStyle.fontFamily
            elide: Text.ElideRight
        }
        Text {
            objectName: "requestJid"
            width: parent.width
            text: item.contact ? item.contact.jid : ""
            font.pixelSize: 12
            font.family: vorqStyle.fontFamily
            elide: Text.ElideRight
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        K.TextButton {
            objectName: "acceptButton"
            text: qsTr("Accept") + rootWindow.languageChangeProperty
            onClicked: rootWindow.add(item.contact)
        }
        K.TextButton {
            objectName: "declineButton"
            text: qsTr("Decline") + rootWindow.languageChangeProperty
            onClicked: rootWindow.decline(item.contact)
        }
    }
}
