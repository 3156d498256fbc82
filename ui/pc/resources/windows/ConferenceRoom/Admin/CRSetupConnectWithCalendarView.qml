import QtQuick 2.5
import Kelvane 2.0
import ".."

CRSetupPage {
    objectName: "CRSetupConnectWithCalendarView"
    buttons.previousShown: false
    CRSetupText {
        width: parent.width
        text: qsTr("We connect to your Google Calendar to identify your scheduled meetings for this room.\n\nTo set this up, sign in to Google Calendar. Then return here to continue.")
              + rootWindow.languageChangeProperty
    }
    CRButton {
        objectName: "googleSigninButton"
        labelName: "googleSigninButtonText"
        text: qsTr("Google Sign-in") + rootWindow.languageChangeProperty
        onClicked: rootWindow.currentPage = 4
    }
}
