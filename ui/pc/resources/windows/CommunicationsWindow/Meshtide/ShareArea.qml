import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The window's share: what the own share is doing, or the share viewed.
Rectangle {
    id: area
    readonly property var session: rootWindow.session
    readonly property var meshtide: session ? session.meshtide : null
    readonly property var pyraHandler: session ? session.pyraHandler : null
    readonly property int shareState: meshtide ? meshtide.state : MeshtideBase.None
    readonly property bool floorHolder: meshtide !== null && meshtide.isFloorHolder
    readonly property bool olderLibrary: meshtide !== null && meshtide.isUsingNewLibrary !== true
    readonly property string copyAdvice: olderLibrary
        ? "\n\n" + qsTr("Copy the invitation link with the Copy link button.") : ""
    // A sharer without a chat address (a room's participant) is named as
    // the room names it.
    readonly property string sharerJidName: meshtide && meshtide.currentSharer && commsSessionUiHelper
        ? commsSessionUiHelper.getDisplayNameFromJid(meshtide.currentSharer) : ""
    readonly property string sharerName: sharerJidName !== "" ? sharerJidName
                                         : meshtide && meshtide.currentSharer ? meshtide.currentSharer : ""
    color: vorqStyle.whiteBackground

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    function stateText() {
        switch (shareState) {
        case MeshtideBase.Reconnecting: return qsTr("Share disconnected, trying to reconnect.")
        case MeshtideBase.Error:
            return qsTr("Unable to start desktop share. Please try again later. If the problem persists, please contact your service provider.")
        case MeshtideBase.Joining: return qsTr("Waiting for the host to start sharing")
        case MeshtideBase.Login: return qsTr("Preparing share")
        case MeshtideBase.SharePaused:
        case MeshtideBase.Joined:
            return qsTr("Click the play button to start sharing your desktop.") + copyAdvice
        }
        return ""
    }

    Column {
        id: ownShare
        objectName: "ownShare"
        visible: area.floorHolder && area.shareState !== MeshtideBase.ViewingShare
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 10
        AnimatedImage {
            objectName: "shareLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: area.shareState === MeshtideBase.Login || area.shareState === MeshtideBase.Joining
            playing: visible
            width: 20
            height: 6
            source: "qrc:/loading_icon.gif"
        }
        Text {
            objectName: "shareStateText"
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
            color: vorqStyle.darkText
            text: area.stateText() + rootWindow.languageChangeProperty
        }
        Text {
            objectName: "sharingText"
            width: parent.width
            visible: area.shareState === MeshtideBase.Sharing
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
            font.bold: true
            color: vorqStyle.darkText
            text: qsTr("You are currently sharing your desktop.") + rootWindow.languageChangeProperty
        }
        Text {
            objectName: "sharingAdviceText"
            width: parent.width
            visible: area.shareState === MeshtideBase.Sharing
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 13
            color: vorqStyle.darkText
            text: qsTr("Pause the share with the Pause button, or stop it with the Share Desktop button.")
                  + area.copyAdvice + rootWindow.languageChangeProperty
        }
        // The older share library is steered from here.
        Row {
            objectName: "olderLibraryButtons"
            visible: area.olderLibrary
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            K.TextButton {
                objectName: "startDesktopShareButton"
                text: qsTr("Start Desktop Sharing") + rootWindow.languageChangeProperty
                onClicked: {
                    area.meshtide.startShare()
                    rootWindow.showSharingNotification()
                }
            }
            K.TextButton {
                objectName: "pauseDesktopShareButton"
                text: qsTr("Pause Desktop Sharing") + rootWindow.languageChangeProperty
                onClicked: {
                    area.meshtide.stopShare()
                    rootWindow.showNormal()
                }
            }
            K.TextButton {
                objectName: "copyShareLinkButton"
                text: qsTr("Copy Desktop Share Link") + rootWindow.languageChangeProperty
                onClicked: rootWindow.copyShareLink()
            }
        }
    }

    Item {
        id: viewed
        objectName: "viewedShare"
        visible: area.shareState === MeshtideBase.ViewingShare
        anchors.fill: parent
        Rectangle {
            id: viewingHeader
            objectName: "viewingHeader"
            visible: area.session !== null && area.session.isGroup
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: visible ? 30 : 0
            color: vorqStyle.lightBackground
            Text {
                objectName: "viewingText"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.right: refusal.visible ? refusal.left : requestControl.visible ? requestControl.left : stopViewed.left
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 12
                color: vorqStyle.darkText
                text: qsTr("Viewing: %1").arg(area.sharerName) + rootWindow.languageChangeProperty
            }
            // The sharer's no to the ask for control.
            Text {
                id: refusal
                objectName: "controlRefusedText"
                visible: text !== ""
                anchors.right: requestControl.visible ? requestControl.left : stopViewed.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 12
                color: vorqStyle.darkText
                text: area.meshtide && area.meshtide.controlRefusal ? area.meshtide.controlRefusal : ""
            }
            K.TextButton {
                id: requestControl
                objectName: "requestControlButton"
                readonly property bool controlling: area.meshtide !== null && area.meshtide.controllingShare === true
                visible: area.meshtide !== null && area.meshtide.controllingShare !== undefined
                // Lit while in control, its text as legible as ever.
                active: controlling
                anchors.right: stopViewed.visible ? stopViewed.left : parent.right
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: (controlling ? qsTr("In Control") : qsTr("Request Control")) + rootWindow.languageChangeProperty
                onClicked: if (!controlling) area.meshtide.requestControl()
            }
            K.TextButton {
                id: stopViewed
                objectName: "stopViewedShareButton"
                property string toolTipText: qsTr("Stop %1's Share").arg(area.escaped(area.sharerName))
                visible: area.pyraHandler !== null && area.pyraHandler.isRoomOwner
                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Stop") + rootWindow.languageChangeProperty
                onClicked: area.meshtide.stop()
            }
        }
        // The older library's share is read from the session itself, once
        // another participant's share is open; the newer one hands frames.
        Loader {
            id: shareViewLoader
            objectName: "shareViewLoader"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: viewingHeader.bottom
            anchors.bottom: parent.bottom
            active: !area.olderLibrary || area.shareState === MeshtideBase.ViewingShare
            sourceComponent: area.olderLibrary ? collaborationShare : pyraShare
        }
        Component {
            id: pyraShare
            ViewSharePyra {
                objectName: "shareView"
                meshtide: area.meshtide
                onShareStarted: rootWindow.handleShareChanged(true)
            }
        }
        Component {
            id: collaborationShare
            Item {
                id: fitted
                function fit() { view.resizeViewShare(width, height) }
                onWidthChanged: fit()
                onHeightChanged: fit()
                ViewShare {
                    id: view
                    objectName: "shareView"
                    readonly property bool shaped: aspectRatio > 0
                    anchors.centerIn: parent
                    width: !shaped ? parent.width : Math.min(parent.width, parent.height * aspectRatio)
                    height: !shaped ? parent.height : width / aspectRatio
                    onShareStarted: {
                        fitted.fit()
                        rootWindow.handleShareChanged(true)
                    }
                    // While the user controls the share, the pointer over
                    // it moves the sharer's; a click gives the view the
                    // keys typed over it.
                    MouseArea {
                        objectName: "shareControlArea"
                        anchors.fill: parent
                        enabled: area.meshtide !== null && area.meshtide.controllingShare === true && view.shaped
                        hoverEnabled: enabled
                        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
                        // The first move after control came enters the
                        // area and moves the sharer's pointer too.
                        onEntered: area.meshtide.controlPointer(view.sharePoint(mouseX, mouseY))
                        onPositionChanged: area.meshtide.controlPointer(view.sharePoint(mouse.x, mouse.y))
                        onPressed: {
                            view.forceActiveFocus()
                            area.meshtide.controlPointer(view.sharePoint(mouse.x, mouse.y))
                            area.meshtide.controlButton(mouse.button, true)
                        }
                        onReleased: area.meshtide.controlButton(mouse.button, false)
                    }
                }
            }
        }
    }
}
