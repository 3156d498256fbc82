import QtQuick 2.5
import Kelvane 2.0
import ".."

// "Previous" and "Next" ("Exit" on the last page) at the bottom of a page.
Row {
    id: buttons
    property bool previousShown: true
    property bool last: false
    spacing: sizeHelper.getSize(SizeHelper.Margin)
    CRButton {
        objectName: "previousButton"
        labelName: "pageButtonText"
        visible: buttons.previousShown
        normalColor: vorqStyle.conferenceRoomButtonNormal
        text: qsTr("Previous") + rootWindow.languageChangeProperty
        onClicked: rootWindow.previousClicked()
    }
    CRButton {
        objectName: "nextButton"
        labelName: "pageButtonText"
        text: (buttons.last ? qsTr("Exit") : qsTr("Next")) + rootWindow.languageChangeProperty
        onClicked: rootWindow.nextClicked()
    }
}
