import QtQuick 2.5
import Kelvane 2.0

// The screen another participant shares, under who shares it.
Item {
    id: share
    objectName: "CRShareView"
    property QtObject session: null
    property string sharerName: ""

    Text {
        id: heading
        objectName: "viewingText"
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: qsTr("Viewing: %1").arg(share.sharerName) + rootWindow.languageChangeProperty
        color: vorqStyle.conferenceRoomWhiteText
        font.family: vorqStyle.fontFamily
        font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
    }
    ViewSharePyra {
        objectName: "sharedScreen"
        anchors.top: heading.bottom
        anchors.topMargin: sizeHelper.getSize(SizeHelper.SmallMargin)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        backgroundColor: vorqStyle.conferenceRoomBlackBackground
        meshtide: share.session ? share.session.meshtide : null
    }
}
