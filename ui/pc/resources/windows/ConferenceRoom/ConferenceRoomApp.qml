import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The appliance's screen: the meeting under way, else the screensaver, else
// the main view.
Rectangle {
    id: root
    objectName: "conferenceRoomApp"
    color: vorqStyle.conferenceRoomBackground
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property QtObject screensaver: rootWindow.screensaverHandler
    readonly property bool inSession: controller !== null && controller.sessionActive === true
    readonly property bool screensaverShown: !inSession && screensaver !== null
                                             && screensaver.screensaverActive === true
    readonly property string shownView: inSession ? "communication" : screensaverShown ? "screensaver" : "main"

    Loader {
        id: view
        objectName: "viewLoader"
        anchors.fill: parent
        focus: true
        source: root.shownView === "communication" ? "CRCommunicationView.qml"
              : root.shownView === "screensaver" ? "CRScreensaver.qml" : "CRMainView.qml"
    }
}
