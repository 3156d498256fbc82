import QtQuick 2.5
import Kelvane 2.0

CRSetupPage {
    objectName: "CRSetupSessionBehaviorView"
    CRSetupText {
        width: parent.width
        text: qsTr("Set up how the system behaves in various situations.") + rootWindow.languageChangeProperty
    }
    Repeater {
        model: [
            { name: "showMeetingTitle", label: QT_TR_NOOP("Always show meeting title:") },
            { name: "callWithVideo", label: QT_TR_NOOP("Always use video for calls:") },
            { name: "showLastNameFirst", label: QT_TR_NOOP("Display last name first:") }
        ]
        delegate: CRSetupSwitch {
            objectName: modelData.name + "Switch"
            text: qsTr(modelData.label) + rootWindow.languageChangeProperty
            checked: confRoomHelper ? confRoomHelper[modelData.name] : false
            onToggled: if (confRoomHelper) confRoomHelper[modelData.name] = checked
        }
    }
}
