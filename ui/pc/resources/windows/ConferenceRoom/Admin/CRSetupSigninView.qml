import QtQuick 2.5
import Kelvane 2.0
import ".."

// The first page. Its fields are not read: signing in only moves on.
Item {
    objectName: "CRSetupSigninView"
    Column {
        anchors.centerIn: parent
        spacing: sizeHelper.getSize(SizeHelper.Margin) / 2
        Text {
            objectName: "signinTitle"
            text: qsTr("GET STARTED") + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
            font.bold: true
        }
        CRSetupField {
            objectName: "clientUrlField"
            placeholder: qsTr("Client URL") + rootWindow.languageChangeProperty
        }
        CRSetupField {
            objectName: "usernameField"
            placeholder: qsTr("Username") + rootWindow.languageChangeProperty
        }
        CRSetupField {
            objectName: "passwordField"
            echoMode: TextInput.Password
            placeholder: qsTr("Password") + rootWindow.languageChangeProperty
        }
        CRButton {
            objectName: "signinButton"
            labelName: "signinButtonText"
            text: qsTr("Sign In") + rootWindow.languageChangeProperty
            onClicked: rootWindow.signinClicked()
        }
    }
    CRSetupVersion {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: sizeHelper.getSize(SizeHelper.Margin) / 2
    }
}
