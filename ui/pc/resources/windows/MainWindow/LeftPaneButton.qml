import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// One view button of the left pane: its image, a badge, the tool tip, and
// left and right clicks.
Item {
    id: button
    property string imageBase
    property bool active: false
    property string toolTipText
    property int badgeCount: 0
    property bool badgeShown: true
    readonly property alias badge: badge
    signal leftClicked()
    signal rightClicked()
    width: 33
    height: 38
    opacity: enabled ? 1.0 : 0.4

    readonly property string imageSource: {
        var wanted = imageBase + (active ? "_active.png" : mouse.containsMouse ? "_hover.png" : "_normal.png")
        if (imageBase !== "" && qmlHelper.checkResource(wanted)) return wanted
        var plain = imageBase + "_normal.png"
        return imageBase !== "" && qmlHelper.checkResource(plain) ? plain : ""
    }

    Rectangle {
        anchors.fill: parent
        color: button.active ? vorqStyle.leftBarActiveButtonBackground
                             : mouse.containsMouse ? vorqStyle.leftBarHoverButtonBackground : "transparent"
    }
    Image {
        objectName: "leftPaneButtonImage"
        anchors.centerIn: parent
        source: button.imageSource
    }
    K.Badge {
        id: badge
        objectName: "leftPaneBadge"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 3
        count: button.badgeCount
        maximumCount: 9
        visible: button.badgeShown && button.badgeCount > 0
    }
    ToolTip { id: tip }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            tip.hideToolTip()
            if (mouse.button === Qt.RightButton) button.rightClicked()
            else button.leftClicked()
        }
        onContainsMouseChanged: {
            if (containsMouse && button.toolTipText !== "") tip.showToolTip(button.toolTipText)
            else tip.hideToolTip()
        }
    }
}
