import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The idle screen: background, room name and number, errors, the time, the
// chosen view and the logo.
Item {
    id: main
    objectName: "mainView"
    property bool imageFailed: background.status === Image.Error || logo.status === Image.Error
    readonly property bool configurationValid: rootWindow.validConfiguration && !imageFailed
    readonly property bool hasSessionError: rootWindow.sessionError !== ""
    readonly property QtObject controller: rootWindow.commsSessionController
    readonly property bool dismissed: controller !== null && controller.dismissed === true
    readonly property bool incomingShown: controller !== null && controller.incomingCall !== undefined
                                          && controller.incomingCall !== null

    Image {
        id: background
        objectName: "backgroundImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: rootWindow.bgImagePath
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.height / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: "black" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Column {
        id: identity
        x: sizeHelper.getSize(SizeHelper.Margin)
        y: sizeHelper.getSize(SizeHelper.Margin)
        spacing: sizeHelper.getSize(SizeHelper.SmallMargin)
        Text {
            objectName: "roomName"
            text: rootWindow.roomName
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.LargeFont)
            font.bold: true
        }
        Text {
            objectName: "roomPhoneNumber"
            text: rootWindow.roomPhoneNumber
            color: vorqStyle.conferenceRoomWhiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: sizeHelper.getSize(SizeHelper.MediumFont)
        }
    }
    CRSessionErrorsBox {
        id: errors
        objectName: "sessionErrorsBox"
        anchors.top: identity.bottom
        anchors.topMargin: sizeHelper.getSize(SizeHelper.SmallMargin)
        anchors.left: identity.left
        width: sizeHelper.getSize(SizeHelper.ContentWidth)
        invalidConfiguration: !main.configurationValid
    }
    CRAudioDeviceError {
        objectName: "audioDeviceError"
        anchors.top: errors.bottom
        anchors.left: identity.left
    }
    CRDateAndTime {
        id: dateAndTime
        objectName: "dateAndTime"
        anchors.top: parent.top
        anchors.topMargin: sizeHelper.getSize(SizeHelper.Margin)
        anchors.right: parent.right
        anchors.rightMargin: sizeHelper.getSize(SizeHelper.Margin)
        visible: selector.currentView !== "dialpad" && !main.incomingShown && !main.hasSessionError
    }
    CRViewSelector {
        id: selector
        objectName: "viewSelector"
        anchors.left: parent.left
        anchors.leftMargin: sizeHelper.getSize(SizeHelper.Margin)
        anchors.verticalCenter: parent.verticalCenter
    }
    Item {
        id: content
        objectName: "contentArea"
        anchors.left: selector.right
        anchors.leftMargin: sizeHelper.getSize(SizeHelper.Margin)
        anchors.right: parent.right
        anchors.rightMargin: sizeHelper.getSize(SizeHelper.Margin)
        anchors.top: identity.bottom
        anchors.topMargin: sizeHelper.getSize(SizeHelper.Margin) * 3
        anchors.bottom: logo.top
        CRSessionError {
            objectName: "sessionErrorView"
            anchors.fill: parent
            visible: main.hasSessionError
        }
        Loader {
            objectName: "contentLoader"
            anchors.fill: parent
            visible: !main.hasSessionError
            source: main.dismissed ? "CRDismissedView.qml"
                  : selector.currentView === "calendar" ? "CRCalendarEvents.qml"
                  : selector.currentView === "search" ? "CRSearchView.qml"
                  : selector.currentView === "dialpad" ? "CRDialpadView.qml" : "CRAboutView.qml"
        }
    }
    CRJoinRoomError {
        anchors.centerIn: parent
    }
    Loader {
        objectName: "incomingCallLoader"
        anchors.centerIn: parent
        active: main.incomingShown
        source: "CRIncomingCall.qml"
    }
    Image {
        id: logo
        objectName: "logo"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: sizeHelper.getSize(SizeHelper.Margin)
        width: sizeHelper.getSize(SizeHelper.LogoWidth)
        height: sizeHelper.getSize(SizeHelper.LogoHeight)
        fillMode: Image.PreserveAspectFit
        source: rootWindow.logoPath
    }
}
