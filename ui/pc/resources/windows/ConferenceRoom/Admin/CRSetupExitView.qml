import QtQuick 2.5
import Kelvane 2.0

CRSetupPage {
    objectName: "CRSetupExitView"
    buttons.last: true
    CRSetupText {
        objectName: "exitText"
        width: parent.width
        text: qsTr("Set up complete.\n\nTo begin, sign out from this admin account, and sign in to the client account.\n\nHappy Conferencing!")
              + rootWindow.languageChangeProperty
    }
}
