import QtQuick 2.5
import Kelvane 2.0

// The participants of a group session, with the my-room error banner
// above them. The list's current row and the selection handler's follow
// each other.
Item {
    id: list
    objectName: "participantList"
    readonly property QtObject handler: rootWindow ? rootWindow.participantSelectionHandler : null
    // How long a my-room error stays; tests shorten it.
    property int errorBannerTimeout: 60000
    // A click closes the contact lists while the notification strip shows one.
    property bool notificationShown: false

    Rectangle {
        id: errorBanner
        objectName: "meetMeErrorBanner"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        readonly property string error: rootWindow ? rootWindow.meetMeError : ""
        visible: error !== ""
        height: visible ? Math.max(24, errorText.implicitHeight + 8) : 0
        color: vorqStyle.mediumDivider
        onErrorChanged: if (error !== "") closeTimer.restart(); else closeTimer.stop()
        Text {
            id: errorText
            objectName: "meetMeErrorText"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.right: closeImage.left
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: errorBanner.error
            color: vorqStyle.darkText
        }
        Text {
            id: closeImage
            objectName: "meetMeErrorClose"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            color: vorqStyle.darkText
            MouseArea { anchors.fill: parent; onClicked: rootWindow.meetMeError = "" }
        }
        Timer {
            id: closeTimer
            interval: list.errorBannerTimeout
            onTriggered: rootWindow.meetMeError = ""
        }
    }
    ListView {
        id: view
        objectName: "participantsView"
        anchors.top: errorBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        model: rootWindow ? rootWindow.participants : null
        currentIndex: list.handler ? list.handler.currentIndex : -1
        onCurrentIndexChanged: if (list.handler && list.handler.currentIndex !== currentIndex)
                                   list.handler.currentIndex = currentIndex
        Component.onCompleted: positionViewAtBeginning()
        Keys.onUpPressed: if (currentIndex > 0) currentIndex--
        Keys.onDownPressed: if (currentIndex < count - 1) currentIndex++
        delegate: ParticipantRow {
            width: view.width
            index: model.index
            participant: model.participant
            contact: model.participant ? model.participant.contact : null
            selected: model.isSelected === true
            onPressedWith: {
                if (list.notificationShown) rootWindow.closeContactList()
                if (!selected) list.handler.select(index, modifiers)
            }
            onClickedWith: list.handler.select(index, modifiers)
            onRightClicked: {
                if (moreButton) rootWindow.showOwnParticipantPopupMenu()
                else {
                    if (!selected) list.handler.select(index, 0)
                    rootWindow.showParticipantPopupMenu(list.handler.selection)
                }
            }
        }
    }
}
