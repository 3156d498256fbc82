import QtQuick 2.3

// The version, then the Login, Preferences and Help links; a separator is
// shown only with the link after it. The active link is highlighted and
// takes no pointing hand.
Item {
    id: row
    height: version.implicitHeight
    readonly property bool settingsOpen: rootWindow.settingsVisible
    readonly property color linkColor: vorqStyle.loginDarkText
    readonly property color activeColor: vorqStyle.activeBackground

    Text {
        id: version
        objectName: "versionInfo"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: rootWindow.versionInfo + rootWindow.languageChangeProperty
        font.pixelSize: 11
        font.family: vorqStyle.fontFamily
        color: row.linkColor
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "loginLink"
            visible: rootWindow.showPreferencesLink
            text: qsTr("Login") + rootWindow.languageChangeProperty
            font.pixelSize: 11
            font.family: vorqStyle.fontFamily
            font.underline: row.settingsOpen
            color: row.settingsOpen ? row.linkColor : row.activeColor
            MouseArea {
                anchors.fill: parent
                cursorShape: row.settingsOpen ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: rootWindow.hideSettings()
            }
        }
        Text {
            visible: rootWindow.showPreferencesLink
            text: "|"
            font.pixelSize: 11
            color: row.linkColor
        }
        Text {
            objectName: "preferencesLink"
            visible: rootWindow.showPreferencesLink
            text: qsTr("Preferences") + rootWindow.languageChangeProperty
            font.pixelSize: 11
            font.family: vorqStyle.fontFamily
            font.underline: !row.settingsOpen
            color: row.settingsOpen ? row.activeColor : row.linkColor
            MouseArea {
                anchors.fill: parent
                cursorShape: row.settingsOpen ? Qt.ArrowCursor : Qt.PointingHandCursor
                onClicked: rootWindow.triggerPreferencesAction()
            }
        }
        Text {
            visible: rootWindow.showHelpLink
            text: "|"
            font.pixelSize: 11
            color: row.linkColor
        }
        Text {
            objectName: "helpLink"
            visible: rootWindow.showHelpLink
            text: qsTr("Help") + rootWindow.languageChangeProperty
            font.pixelSize: 11
            font.family: vorqStyle.fontFamily
            font.underline: true
            color: row.linkColor
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: rootWindow.showHelpClicked()
            }
        }
    }
}
