import QtQuick 2.3
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The API connectors (add-ins), each with Enable and Disable.
Item {
    id: root
    width: 350
    height: 200

    ListView {
        id: list
        objectName: "connectorList"
        anchors.fill: parent
        anchors.margins: 2
        model: rootWindow.addinsModel
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        delegate: Rectangle {
            id: row
            objectName: "connectorRow"
            property bool expanded: true
            property QtObject connector: model.connector
            width: list.width
            height: header.height + (expanded ? details.height : 0)
            color: index % 2 === 0 ? "transparent" : vorqStyle.lightBackground

            Row {
                id: header
                width: parent.width
                height: 28
                spacing: 4

                K.TextButton {
                    objectName: "expandButton"
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.expanded ? "-" : "+"
                    onClicked: row.expanded = !row.expanded
                }
                Text {
                    objectName: "connectorName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.width - 14 - 140 - 2 * header.spacing
                    text: row.connector ? row.connector.name : ""
                    font.pixelSize: 11
                    font.family: vorqStyle.fontFamily
                    elide: Text.ElideRight
                }
                Row {
                    width: 140
                    height: 24
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    K.TextButton {
                        objectName: "enableButton"
                        width: 68
                        height: 24
                        text: qsTr("Enable") + rootWindow.languageChangeProperty
                        onClicked: if (row.connector) row.connector.state = ConnectorData.Accepted
                    }
                    K.TextButton {
                        objectName: "disableButton"
                        width: 68
                        height: 24
                        text: qsTr("Disable") + rootWindow.languageChangeProperty
                        onClicked: if (row.connector) row.connector.state = ConnectorData.Rejected
                    }
                }
            }
            Column {
                id: details
                objectName: "connectorDetails"
                visible: row.expanded
                anchors.top: header.bottom
                x: 0
                Text {
                    objectName: "vendorLine"
                    text: qsTr("Vendor Name: %1").arg(row.connector ? row.connector.vendor : "") + rootWindow.languageChangeProperty
                    font.pixelSize: 11
                    font.family: vorqStyle.fontFamily
                }
                Text {
                    objectName: "descriptionLine"
                    text: qsTr("Description: %1").arg(row.connector ? row.connector.description : "") + rootWindow.languageChangeProperty
                    font.pixelSize: 11
                    font.family: vorqStyle.fontFamily
                }
                Text {
                    objectName: "versionLine"
                    text: qsTr("Version: %1").arg(row.connector ? row.connector.version : "") + rootWindow.languageChangeProperty
                    font.pixelSize: 11
                    font.family: vorqStyle.fontFamily
                }
            }
        }
    }
    K.ScrollBar {
        objectName: "connectorScrollBar"
        flickable: list
    }
}
