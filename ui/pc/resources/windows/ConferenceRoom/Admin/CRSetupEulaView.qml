import QtQuick 2.5
import Kelvane 2.0
import ".."

// The agreement: "I Agree" once it has been read to its end, and asked again.
Item {
    id: eula
    objectName: "CRSetupEulaView"
    readonly property bool readToEnd: agreement.contentHeight <= agreement.height
                                      || agreement.contentY + agreement.height >= agreement.contentHeight - 1
    property bool confirming: false

    Flickable {
        id: agreement
        objectName: "eulaFlickable"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: buttons.top
        anchors.margins: sizeHelper.getSize(SizeHelper.Margin)
        contentHeight: eulaText.height
        clip: true
        TextEdit {
            id: eulaText
            objectName: "eulaText"
            width: agreement.width
            readOnly: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            text: rootWindow.eulaContent
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: sizeHelper.getSize(SizeHelper.Margin)
        spacing: sizeHelper.getSize(SizeHelper.Margin)
        CRButton {
            objectName: "declineButton"
            labelName: "eulaButtonText"
            normalColor: vorqStyle.conferenceRoomExitButtonNormal
            text: qsTr("Decline") + rootWindow.languageChangeProperty
            onClicked: rootWindow.close()
        }
        CRButton {
            objectName: "agreeButton"
            labelName: "eulaButtonText"
            enabled: eula.readToEnd
            text: qsTr("I Agree") + rootWindow.languageChangeProperty
            onClicked: eula.confirming = true
        }
    }
    Rectangle {
        objectName: "eulaConfirmation"
        anchors.fill: parent
        visible: eula.confirming
        color: "#80000000"
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            spacing: sizeHelper.getSize(SizeHelper.Margin)
            Text {
                objectName: "eulaConfirmationText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("I agree and accept.") + rootWindow.languageChangeProperty
                color: vorqStyle.conferenceRoomWhiteText
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
            }
            Row {
                spacing: sizeHelper.getSize(SizeHelper.Margin)
                CRButton {
                    objectName: "confirmCancelButton"
                    labelName: "eulaButtonText"
                    normalColor: vorqStyle.conferenceRoomButtonNormal
                    text: qsTr("Cancel") + rootWindow.languageChangeProperty
                    onClicked: eula.confirming = false
                }
                CRButton {
                    objectName: "confirmAgreeButton"
                    labelName: "eulaButtonText"
                    text: qsTr("I Agree") + rootWindow.languageChangeProperty
                    onClicked: rootWindow.eulaAccepted()
                }
            }
        }
    }
}
