import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Styles 2.0

// The end-user agreement: "I Agree" first shows the end of the text, then
// agrees; Cancel asks before quitting.
Rectangle {
    id: page
    width: 625
    height: 450
    color: "white"
    signal closeClicked()
    signal licenceAccepted()
    readonly property string eulaText: qsTr("EULA") + rootWindow.languageChangeProperty
    property int agreePresses: 0
    readonly property alias textArea: area

    // The keyboard: "I Agree" is the default button (Return and Enter press
    // it wherever the focus is but on Cancel), Tab moves between the two
    // buttons and Escape is Cancel. While the question is open its own
    // buttons take the keys.
    Keys.onReturnPressed: if (!popup.shown) page.agree()
    Keys.onEnterPressed: if (!popup.shown) page.agree()
    Keys.onEscapePressed: {
        if (popup.shown) popup.buttonClicked(1)
        else page.cancel()
    }

    function agree() {
        if (agreePresses === 0) {
            var flickable = area.flickableItem
            flickable.contentY = Math.max(0, flickable.contentHeight - flickable.height)
            agreePresses = 1
            return
        }
        agreePresses = agreePresses + 1
        page.licenceAccepted()
    }
    function cancel() {
        popup.title = qsTr("Confirmation") + rootWindow.languageChangeProperty
        popup.message = qsTr("Are you sure you want to quit %1 Setup?").arg(rootWindow.productName)
                        + rootWindow.languageChangeProperty
        popup.leftText = qsTr("Yes") + rootWindow.languageChangeProperty
        popup.rightText = qsTr("No") + rootWindow.languageChangeProperty
        shadow.visible = true
        popup.show()
    }

    ControlStyles { id: styles }

    Rectangle {
        id: inner
        anchors.fill: parent
        anchors.margins: 8
        radius: 15
        color: "white"

        K.TextArea {
            id: area
            objectName: "eulaText"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 9
            anchors.bottomMargin: 53
            readOnly: true
            text: page.eulaText
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            textColor: vorqStyle.darkText
            frameVisible: false
            style: styles.readOnlyTextAreaStyle
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: menu.popup()
            }
            K.TextFieldMenu { id: menu; textField: area }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 24
            K.TextButton {
                id: agreeButton
                objectName: "agreeButton"
                width: 113
                height: 37
                label.font.pixelSize: 12
                focus: true
                activeFocusOnTab: true
                KeyNavigation.tab: cancelButton
                KeyNavigation.backtab: cancelButton
                text: qsTr("I Agree") + rootWindow.languageChangeProperty
                onClicked: page.agree()
            }
            K.TextButton {
                id: cancelButton
                objectName: "cancelButton"
                width: 113
                height: 37
                label.font.pixelSize: 12
                activeFocusOnTab: true
                KeyNavigation.tab: agreeButton
                KeyNavigation.backtab: agreeButton
                text: qsTr("Cancel") + rootWindow.languageChangeProperty
                onClicked: page.cancel()
            }
        }
    }

    ShadowingActivity { id: shadow; visible: false }
    Popup2Buttons {
        id: popup
        anchors.centerIn: parent
        onButtonClicked: {
            shadow.visible = false
            popup.hide()
            cancelButton.forceActiveFocus()
            if (button === 0) page.closeClicked()
        }
    }
}
