import QtQuick 2.5

// The round check mark of the selected cell.
Rectangle {
    width: 22
    height: 22
    radius: 11
    color: "white"
    Rectangle {
        anchors.centerIn: parent
        width: 18
        height: 18
        radius: 9
        color: vorqStyle.activeBackground
        Image {
            anchors.centerIn: parent
            width: 16
            height: 16
            source: "qrc:/windows/CommunicationsWindow/Meshtide/share_selectedapp.png"
        }
    }
}
