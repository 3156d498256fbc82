import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The floating controls of the user's running share.
Rectangle {
    id: panel
    readonly property var meshtide: rootWindow.session ? rootWindow.session.meshtide : null
    readonly property var pyraHandler: rootWindow.session ? rootWindow.session.pyraHandler : null
    readonly property var call: rootWindow.session ? rootWindow.session.call : null
    readonly property bool previewOn: meshtide ? meshtide.previewEnabled : false
    readonly property bool preparing: meshtide ? meshtide.preparingShare : false
    readonly property int shareState: meshtide ? meshtide.state : MeshtideBase.None
    readonly property bool sharing: shareState === MeshtideBase.Sharing
    // Someone asks for control of the share, or has it.
    readonly property string controlRequester: meshtide && meshtide.controlRequester ? meshtide.controlRequester : ""
    readonly property string controllerName: meshtide && meshtide.controllerName ? meshtide.controllerName : ""
    readonly property bool controlShown: controlRequester !== "" || controllerName !== ""
    // Why the share asked for did not start.
    readonly property string startFailure: meshtide && meshtide.startFailure ? meshtide.startFailure : ""
    readonly property size minimumSize: Qt.size(previewOn ? 250 : 215,
                                                (previewOn ? 240 : 80) + (controlShown ? controlRow.height + 5 : 0)
                                                + (startFailure !== "" ? failureText.height + 5 : 0))
    readonly property size maximumSize: Qt.size(540, 450)
    // The size from before the last preview toggle.
    property size rememberedSize: Qt.size(-1, -1)
    property bool resizing: false

    color: vorqStyle.whiteBackground
    border.width: 1
    border.color: vorqStyle.mediumDivider

    function clampWidth(w) { return Math.max(minimumSize.width, Math.min(maximumSize.width, w)) }
    function clampHeight(h) { return Math.max(minimumSize.height, Math.min(maximumSize.height, h)) }
    function clampSize() {
        var w = clampWidth(width)
        var h = clampHeight(height)
        if (w !== width) width = w
        if (h !== height) height = h
    }
    onWidthChanged: clampSize()
    onHeightChanged: clampSize()
    // The control row's height comes after its visibility: the size follows
    // the minimum, not the flag, or the row would stay below the window's
    // edge where nobody can click Allow.
    onMinimumSizeChanged: {
        clampSize()
        if (!controlShown && !previewOn) height = minimumSize.height
    }

    function togglePause() {
        if (!meshtide) return
        if (sharing)
            meshtide.stopShare()
        else if (pyraHandler && pyraHandler.isSessionOwner)
            pyraHandler.startShare()
        else if (pyraHandler)
            pyraHandler.requestSharePass()
    }
    function togglePreview() {
        if (!meshtide) return
        var before = Qt.size(width, height)
        meshtide.previewEnabled = !meshtide.previewEnabled
        var next = rememberedSize.width > 0 ? rememberedSize : minimumSize
        width = clampWidth(next.width)
        height = clampHeight(next.height)
        rememberedSize = before
        rootWindow.ensurePanelFitsScreen(Qt.size(width, height))
    }

    Component.onCompleted: {
        var stored = rootWindow.getPreviousSize()
        if (previewOn && stored.width > 0 && stored.height > 0) {
            width = clampWidth(stored.width)
            height = clampHeight(stored.height)
        } else {
            width = minimumSize.width
            height = minimumSize.height
        }
    }

    // Dragging anywhere moves the panel.
    MouseArea {
        anchors.fill: parent
        property point pressedAt
        onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
        onPositionChanged: rootWindow.moveBy(mouse.x - pressedAt.x, mouse.y - pressedAt.y)
    }

    Text {
        id: status
        objectName: "statusText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: parent.top
        anchors.topMargin: 5
        font.family: vorqStyle.fontFamily
        font.pixelSize: 14
        color: vorqStyle.activeBackground
        textFormat: Text.PlainText
        text: (shareState === MeshtideBase.SharePaused ? qsTr("Sharing Paused")
               : sharing ? qsTr("Now Sharing") : panel.startFailure !== "" ? qsTr("Not Sharing")
               : qsTr("Preparing..."))
              + rootWindow.languageChangeProperty
    }
    Text {
        id: title
        objectName: "titleText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: status.bottom
        font.family: vorqStyle.fontFamily
        font.pixelSize: 12
        color: vorqStyle.darkText
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: qsTr("to %1").arg(rootWindow.sessionTitle) + rootWindow.languageChangeProperty
    }
    Text {
        id: failureText
        objectName: "startFailureText"
        visible: panel.startFailure !== ""
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: title.bottom
        anchors.topMargin: visible ? 5 : 0
        height: visible ? implicitHeight : 0
        font.family: vorqStyle.fontFamily
        font.pixelSize: 12
        color: vorqStyle.darkText
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: panel.startFailure
    }

    Row {
        id: buttons
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: failureText.bottom
        anchors.topMargin: 5
        spacing: 10
        readonly property bool controlsEnabled: !(pyraHandler && pyraHandler.isActive)
                                                && shareState !== MeshtideBase.Reconnecting
                                                && !preparing
        PanelButton {
            objectName: "pauseButton"
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/" + (sharing ? "panel_pause" : "panel_play")
            toolTipText: sharing ? qsTr("Pause Sharing") : qsTr("Resume Sharing")
            enabled: buttons.controlsEnabled
            onClicked: togglePause()
        }
        PanelButton {
            objectName: "stopButton"
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/panel_stop"
            toolTipText: qsTr("Stop Sharing")
            enabled: buttons.controlsEnabled
            onClicked: if (meshtide) meshtide.stop()
        }
        PanelButton {
            objectName: "selectButton"
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/panel_select"
            toolTipText: qsTr("Select What to Share")
            enabled: !preparing
            onClicked: rootWindow.showShareSelector()
        }
        PanelButton {
            objectName: "clipboardButton"
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/panel_clipboard"
            readonly property bool on: meshtide !== null && meshtide.clipboardSharing === true
            active: on
            toolTipText: on ? qsTr("Keep Clipboard Private") : qsTr("Share Clipboard")
            visible: meshtide !== null && meshtide.clipboardSharing !== undefined
            onClicked: meshtide.clipboardSharing = !on
        }
        PanelButton {
            objectName: "previewButton"
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/panel_preview"
            active: previewOn
            toolTipText: previewOn ? qsTr("Hide Preview") : qsTr("Preview")
            enabled: !preparing
            onClicked: togglePreview()
        }
        Rectangle {
            width: 1
            height: 30
            color: vorqStyle.mediumDivider
        }
        Item { width: 2; height: 30 }
        PanelButton {
            objectName: "micButton"
            readonly property bool muted: call ? call.microphoneMuted : false
            imageBase: "qrc:/windows/CommunicationsWindow/Meshtide/panel_mute"
            visible: call !== null && call.type !== Call.TeqaCall && call.type !== Call.TeqaConference
            enabled: call !== null && call.state === Call.Active && call.enableSoundControls
                     && !preparing
            active: call !== null && call.state !== Call.NotInCall && muted
            toolTipText: muted ? qsTr("Unmute Microphone") : qsTr("Mute Microphone")
            onClicked: if (muted) call.unmuteMicrophone(); else call.muteMicrophone()
        }
    }

    // The ask for control and its answer; who controls the share, and
    // taking it back.
    Column {
        id: controlRow
        objectName: "controlRow"
        visible: panel.controlShown
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.top: buttons.bottom
        anchors.topMargin: 5
        height: visible ? implicitHeight : 0
        spacing: 4
        Text {
            objectName: "controlText"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            color: vorqStyle.darkText
            text: (panel.controlRequester !== "" ? qsTr("%1 asks to control your share.").arg(panel.controlRequester)
                   : qsTr("%1 controls your share.").arg(panel.controllerName)) + rootWindow.languageChangeProperty
        }
        Row {
            spacing: 10
            K.TextButton {
                objectName: "allowControlButton"
                visible: panel.controlRequester !== ""
                width: 80
                height: 24
                text: qsTr("Allow") + rootWindow.languageChangeProperty
                onClicked: meshtide.answerControlRequest(true)
            }
            K.TextButton {
                objectName: "refuseControlButton"
                visible: panel.controlRequester !== ""
                width: 80
                height: 24
                text: qsTr("Refuse") + rootWindow.languageChangeProperty
                onClicked: meshtide.answerControlRequest(false)
            }
            K.TextButton {
                objectName: "takeControlBackButton"
                visible: panel.controlRequester === "" && panel.controllerName !== ""
                width: 150
                height: 24
                text: qsTr("Take Control Back") + rootWindow.languageChangeProperty
                onClicked: meshtide.takeControlBack()
            }
        }
    }

    Rectangle {
        id: previewFrame
        visible: previewOn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: controlRow.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 10
        color: "transparent"
        Image {
            id: preview
            objectName: "previewImage"
            anchors.fill: parent
            anchors.margins: 2
            fillMode: Image.PreserveAspectFit
            cache: false
            smooth: !panel.resizing
            source: previewOn && meshtide
                    ? "image://previews/sharepreview/%1/%2".arg(meshtide.shareId).arg(meshtide.sharePreviewId)
                    : ""
        }
        // The frame hugs the painted picture.
        Rectangle {
            x: preview.x + (preview.width - preview.paintedWidth) / 2 - 2
            y: preview.y + (preview.height - preview.paintedHeight) / 2 - 2
            width: preview.paintedWidth + 4
            height: preview.paintedHeight + 4
            color: "transparent"
            border.width: 2
            border.color: vorqStyle.mediumDivider
        }
        MouseArea {
            id: previewMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: if (!preparing) togglePause()
        }
        Image {
            objectName: "hoverPicture"
            anchors.centerIn: parent
            width: 75
            height: 75
            visible: previewMouse.containsMouse
            opacity: preparing ? 0.2 : 0.7
            source: "qrc:/windows/CommunicationsWindow/Meshtide/" + (sharing ? "hoverpause.png" : "hoverplay.png")
        }
    }

    Image {
        objectName: "resizeGrip"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 6
        height: 6
        source: "qrc:/windows/CommunicationsWindow/Meshtide/resizearrow.png"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.SizeFDiagCursor
            property point pressedAt
            onPressed: { pressedAt = Qt.point(mouse.x, mouse.y); panel.resizing = true }
            onReleased: panel.resizing = false
            onPositionChanged: rootWindow.resizeBy(mouse.x - pressedAt.x, mouse.y - pressedAt.y)
        }
    }
}
