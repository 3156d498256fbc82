import QtQuick 2.3
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The pending presence requests, one row each with Accept and Decline.
Item {
    id: root
    width: 450
    height: 80

    Component.onCompleted: {
        rootWindow.itemHeight = 50
        rootWindow.heightExtraSpacing = label.anchors.topMargin + label.height
                                        + list.anchors.topMargin + list.anchors.bottomMargin
    }

    Text {
        id: label
        objectName: "requestLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 3
        height: 20
        font.pixelSize: 12
        font.family: vorqStyle.fontFamily
        text: (list.count > 1
               ? qsTr("The following users want to share presence information with you:")
               : qsTr("The following user wants to share presence information with you:"))
              + rootWindow.languageChangeProperty
    }

    ListView {
        id: list
        objectName: "requestList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: label.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 3
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: rootWindow.model
        delegate: PresenceRequestItem {
            width: list.width
            height: rootWindow.itemHeight
            contact: model.contact
        }
    }
    K.ScrollBar {
        objectName: "requestScrollBar"
        flickable: list
    }
}
