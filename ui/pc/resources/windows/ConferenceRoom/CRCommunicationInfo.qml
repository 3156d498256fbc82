import QtQuick 2.5
import Kelvane 2.0

// The meeting's left pane: what it is and with whom, its dial-in details,
// the remote video while a share takes the main area, and in a two-party
// call the keys for tones.
Rectangle {
    id: info
    objectName: "CRCommunicationInfo"
    property QtObject session: null
    property QtObject call: null
    property bool conference: false
    property bool showRemoteVideo: false
    property string conferenceId: ""
    property string title: ""
    property alias remoteVideo: leftVideo
    signal toneRequested(int tone)
    color: vorqStyle.conferenceRoomLeftPane

    Column {
        x: sizeHelper.getSize(SizeHelper.Margin)
        y: sizeHelper.getSize(SizeHelper.Margin)
        width: parent.width - 2 * x
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Text {
            objectName: "communicationKind"
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: (info.conference ? qsTr("ROOM: %1").arg(info.title) : qsTr("VOICE CALL WITH"))
                  + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomHighlightText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            font.bold: true
        }
        Text {
            objectName: "communicationTitle"
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: (info.conference ? qsTr("VOICE CONFERENCE") : info.title) + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
        }
        Text {
            objectName: "dialInDetails"
            readonly property string details: info.call === null ? qsTr("No active call")
                : info.conferenceId !== "" ? qsTr("Conference ID %1").arg(info.conferenceId) : ""
            visible: details !== ""
            text: details + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        Video {
            id: leftVideo
            objectName: "leftPaneRemoteVideo"
            visible: info.showRemoteVideo
            width: parent.width
            height: visible ? width * 9 / 16 : 0
        }
        CRToneDialpad {
            visible: !info.conference && info.call !== null
            onToneRequested: info.toneRequested(tone)
        }
    }
}
