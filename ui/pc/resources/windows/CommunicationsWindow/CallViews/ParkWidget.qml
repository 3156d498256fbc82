import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Controls 2.0 as K

// Parks the call at the user's own extension or at a typed one.
Rectangle {
    id: park
    objectName: "parkWidget"
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property bool parkEnabled: ownExtension.checked || extension.text !== ""
    height: 110
    color: vorqStyle.whiteBackground

    function close() {
        rootWindow.callParkVisible = false
    }
    function parkNow() {
        if (!parkEnabled) return
        session.parkCall(ownExtension.checked ? "" : extension.text)
        close()
    }

    Text {
        objectName: "parkTitle"
        x: 8
        y: 4
        textFormat: Text.StyledText
        text: qsTr("Park Call %1 [Cancel]%2").arg("<a href=\"cancel\">").arg("</a>")
        color: vorqStyle.darkText
        onLinkActivated: park.close()
    }
    Controls.ExclusiveGroup { id: choice }
    Column {
        x: 8
        y: 24
        spacing: 4
        Controls.RadioButton {
            id: ownExtension
            objectName: "ownExtension"
            text: qsTr("Use my extension")
            checked: true
            exclusiveGroup: choice
        }
        Row {
            spacing: 4
            Controls.RadioButton {
                id: otherExtension
                objectName: "otherExtension"
                exclusiveGroup: choice
            }
            Controls.TextField {
                id: extension
                objectName: "parkExtension"
                width: 180
                placeholderText: qsTr("Enter extension to park")
                maximumLength: 20
                validator: RegExpValidator { regExp: /[0-9]{0,20}/ }
                onActiveFocusChanged: if (activeFocus) { otherExtension.checked = true; selectAll() }
                Keys.onReturnPressed: park.parkNow()
                Keys.onEnterPressed: park.parkNow()
            }
        }
    }
    K.TextButton {
        objectName: "parkButton"
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: qsTr("Park")
        enabled: park.parkEnabled
        onClicked: park.parkNow()
    }
}
