import QtQuick 2.5
import Kelvane 2.0

// The preview of the share target the pointer rests on.
Rectangle {
    id: root
    readonly property var target: rootWindow.previewTarget
    readonly property string applicationName: target && target.applicationName ? target.applicationName : ""
    readonly property string targetName: target && target.name ? target.name : ""
    property bool failed: false
    width: 400
    height: image.imageLoaded ? 350 : texts.height + loadingBlock.height + 40
    color: vorqStyle.whiteBackground
    border.width: Qt.platform.os === "linux" ? 0 : 2
    border.color: vorqStyle.mediumDivider

    function load() {
        failed = false
        if (!target) return
        if (target.type === ScrapingObject.Application)
            image.loadApplicationImage(target.scrapingTarget)
        else
            image.loadDisplayImage(target.scrapingTarget)
    }
    onTargetChanged: load()

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 2
        Text {
            objectName: "applicationNameText"
            visible: root.applicationName !== ""
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
            font.bold: true
            color: vorqStyle.darkText
            text: root.applicationName
        }
        Text {
            objectName: "nameText"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
            font.bold: root.applicationName === ""
            color: vorqStyle.darkText
            text: root.targetName
        }
        Rectangle {
            width: parent.width
            height: 2
            color: vorqStyle.mediumDivider
        }
    }
    Column {
        id: loadingBlock
        objectName: "loadingBlock"
        visible: !image.imageLoaded
        anchors.top: texts.bottom
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 20
        spacing: 5
        AnimatedImage {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.failed
            width: 20
            height: 6
            source: "qrc:/loading_icon.gif"
        }
        Text {
            objectName: "statusText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            color: vorqStyle.darkText
            text: !root.failed ? qsTr("Loading Preview")
                  : (!rootWindow.isAeroSupported || rootWindow.isAeroEnabled)
                    ? qsTr("%1 cannot be shared because the application window is minimized or not compatible with application share. Try to expand the application window or select display to share.").arg(root.targetName)
                    : qsTr("%1 cannot be shared because the application window is minimized, not compatible with application share or Aero is disabled on your Windows 7. Try to expand the application window, select display to share or enable Aero.").arg(root.targetName)
        }
    }
    FutureImage {
        id: image
        objectName: "previewImage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: texts.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 10
        visible: imageLoaded
        onLoadingFailed: root.failed = true
    }
    // The frame hugs the painted picture.
    Rectangle {
        visible: image.imageLoaded
        anchors.fill: image
        anchors.margins: -2
        color: "transparent"
        border.width: 2
        border.color: vorqStyle.mediumDivider
    }
}
