import QtQuick 2.5
import Kelvane 2.0

// "Call As:" with the chosen executive and a list of the executives to
// choose from.
Rectangle {
    id: selector
    color: vorqStyle.lightBackground
    readonly property QtObject chosen: executiveCallContact

    Text {
        id: label
        objectName: "callAsLabel"
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Call As:") + languageChangeProperty
        color: vorqStyle.mediumText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Text {
        objectName: "callAsName"
        anchors.left: label.right
        anchors.leftMargin: 4
        anchors.right: arrow.left
        anchors.verticalCenter: parent.verticalCenter
        text: selector.chosen ? selector.chosen.name : ""
        elide: Text.ElideRight
        font.bold: selector.chosen !== null && selector.chosen !== undefined && selector.chosen.isExecutive === true
        color: vorqStyle.darkText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Text {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25BC"
        font.pixelSize: 8
        color: vorqStyle.mediumText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: choices.visible = !choices.visible
    }
    Rectangle {
        id: choices
        objectName: "executiveChoices"
        visible: false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        height: column.height
        color: vorqStyle.whiteBackground
        border.color: vorqStyle.mediumDivider
        Column {
            id: column
            width: parent.width
            Repeater {
                model: executivesModel
                delegate: Item {
                    objectName: "executiveChoice"
                    width: column.width
                    height: 20
                    property QtObject executive: model.contact !== undefined ? model.contact : null
                    Text {
                        objectName: "executiveChoiceText"
                        anchors.left: parent.left
                        anchors.leftMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: (parent.executive === selector.chosen ? "\u2713 " : "   ")
                              + (parent.executive ? parent.executive.name : (model.display !== undefined ? model.display : ""))
                        font.family: vorqStyle.fontFamily
                        font.pixelSize: 11
                        color: vorqStyle.darkText
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            rootWindow.executiveCallContact = parent.executive
                            choices.visible = false
                        }
                    }
                }
            }
        }
    }
}
