import QtQuick 2.3

// The short notice that the desktop is being shared.
Rectangle {
    id: root
    width: 370
    height: 80
    color: vorqStyle.whiteBackground
    opacity: 0.7

    Text {
        objectName: "sharingText"
        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        text: qsTr("You are now sharing your desktop. Stop the sharing from the communications window.")
              + rootWindow.languageChangeProperty
        font.family: vorqStyle.fontFamily
        color: vorqStyle.blackText
        textFormat: Text.PlainText
        lineHeight: 1.5
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
