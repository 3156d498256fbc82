import QtQuick 2.5
import Kelvane 2.0

// The footer's call details: the recording mark and the running time or
// the call's state.
Row {
    id: info
    objectName: "callInformation"
    property QtObject call: null
    readonly property int callState: call ? call.state : 0
    readonly property bool running: callState === Call.Active || callState === Call.UpdatingVideo
    spacing: 4
    IconButton {
        objectName: "recordingMark"
        visible: info.call !== null && info.call.callRecordingState === Call.Recording
        image: "qrc:/windows/CommunicationsWindow/CallViews/call_record.svg"
        toolTip: qsTr("This call is being recorded.")
        width: 18
    }
    Text {
        objectName: "callTime"
        anchors.verticalCenter: parent.verticalCenter
        visible: info.call !== null
        text: info.running ? info.call.timer
                           : (rootWindow.commsSessionUiHelper ? rootWindow.commsSessionUiHelper.getCallStateText(info.callState) : "")
        color: vorqStyle.darkText
    }
}
