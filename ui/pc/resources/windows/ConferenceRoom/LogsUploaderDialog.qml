import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// A description of the problem and the upload of the logs, then its result.
Rectangle {
    id: dialog
    objectName: "logsUploaderDialog"
    readonly property bool running: rootWindow.isProcessRunning
    readonly property bool idle: rootWindow.state === LogsUploaderDialog.None && !running
    width: sizeHelper.getSize(SizeHelper.UploadDialogWidth)
    height: layout.height + 2 * sizeHelper.getSize(SizeHelper.SmallMargin)
    color: Qt.rgba(0, 0, 0, 0.85)

    Connections {
        target: rootWindow
        function onVisibleChanged() { if (!rootWindow.visible) description.text = "" }
    }

    Column {
        id: layout
        x: sizeHelper.getSize(SizeHelper.SmallMargin)
        y: sizeHelper.getSize(SizeHelper.SmallMargin)
        width: parent.width - 2 * x
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Text {
            objectName: "uploadHeading"
            text: qsTr("Upload logs") + rootWindow.languageChangeProperty
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
        Rectangle {
            width: parent.width
            height: sizeHelper.getSize(SizeHelper.TextAreaHeight)
            color: "white"
            Controls.TextArea {
                id: description
                objectName: "descriptionField"
                anchors.fill: parent
                visible: dialog.idle
                wrapMode: TextEdit.Wrap
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            }
            Text {
                objectName: "uploadStatus"
                anchors.centerIn: parent
                visible: !dialog.idle
                text: (dialog.running ? qsTr("Logs uploading is in progress.")
                       : rootWindow.state === LogsUploaderDialog.Failure ? qsTr("Logs uploading failed.")
                       : qsTr("Logs successfully uploaded.")) + rootWindow.languageChangeProperty
                font.family: vorqStyle.fontFamily
                font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
            }
        }
        Row {
            anchors.right: parent.right
            spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
            UploadButton {
                objectName: "uploadButton"
                visible: dialog.idle
                text: qsTr("Upload") + rootWindow.languageChangeProperty
                onClicked: rootWindow.uploadLogs(description.text)
            }
            UploadButton {
                objectName: "closeButton"
                text: (dialog.idle ? qsTr("Cancel") : qsTr("Close")) + rootWindow.languageChangeProperty
                onClicked: rootWindow.close()
            }
        }
    }
}
