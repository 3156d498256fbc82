import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// Covers a control while an operation on its item runs: a veil that swallows
// clicks and a running indicator.
Item {
    id: busy
    property bool running: false
    visible: running
    z: 10

    Rectangle {
        anchors.fill: parent
        color: vorqStyle.whiteBackground
        opacity: 0.4
    }
    MouseArea {
        objectName: "busyVeil"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }
    Controls.BusyIndicator {
        anchors.centerIn: parent
        height: Math.min(30, parent.height)
        width: height
        running: busy.running
    }
}
