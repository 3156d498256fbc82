import QtQuick 2.5
import Kelvane 2.0

// Where the wizard stands: one entry per later page, the current one marked.
Rectangle {
    id: navigation
    objectName: "CRSetupNavigation"
    color: vorqStyle.conferenceRoomLeftPane

    Column {
        x: sizeHelper.getSize(SizeHelper.Margin) / 2
        y: sizeHelper.getSize(SizeHelper.Margin)
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Repeater {
            model: [
                { page: 3, name: QT_TR_NOOP("Connect with Google Calendar"), indent: false },
                { page: 5, name: QT_TR_NOOP("Set calendar for conference room"), indent: true },
                { page: 6, name: QT_TR_NOOP("Language"), indent: false },
                { page: 7, name: QT_TR_NOOP("Session behavior"), indent: false },
                { page: 8, name: QT_TR_NOOP("Exit"), indent: false }
            ]
            delegate: Text {
                objectName: "navigationEntry"
                readonly property bool current: rootWindow.currentPage === modelData.page
                x: modelData.indent ? sizeHelper.getSize(SizeHelper.SmallMargin) * 2 : 0
                width: navigation.width - x - sizeHelper.getSize(SizeHelper.Margin)
                wrapMode: Text.WordWrap
                text: (current ? "\u2022 " : "") + qsTr(modelData.name) + rootWindow.languageChangeProperty
                opacity: current ? 1.0 : 0.5
                color: vorqStyle.conferenceRoomWhiteText
                font.family: vorqStyle.fontFamily
                font.weight: current ? Font.Medium : Font.Light
                font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            }
        }
    }
    Column {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        Rectangle {
            width: parent.width
            height: sizeHelper.getSize(SizeHelper.ButtonHeight)
            color: "#CCCCCC"
            Text {
                objectName: "setupStrip"
                anchors.centerIn: parent
                text: qsTr("SETUP") + rootWindow.languageChangeProperty
                color: vorqStyle.conferenceRoomBlackText
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
                font.bold: true
            }
        }
        CRSetupVersion {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
