import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// Product, version, rights and the acknowledgements of the libraries this
// build links.
Rectangle {
    id: root
    width: 490
    height: 300
    color: "white"
    // Escape closes, as OK does; OK has the focus, so Return does too.
    Keys.onEscapePressed: rootWindow.close()

    Column {
        id: header
        objectName: "header"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        Text {
            objectName: "productName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: rootWindow.productName + rootWindow.languageChangeProperty
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            font.bold: true
        }
        Text {
            objectName: "versionInfo"
            anchors.horizontalCenter: parent.horizontalCenter
            text: rootWindow.versionInfo + rootWindow.languageChangeProperty
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
        }
    }

    Flickable {
        id: box
        objectName: "acknowledgements"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: okButton.top
        anchors.margins: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.height

        Column {
            id: content
            width: box.width - scrollBar.width - 4
            spacing: 6
            Text {
                objectName: "rights"
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Copyright © %1 %2. All rights reserved.").arg(rootWindow.buildYear)
                      .arg(rootWindow.organizationName) + rootWindow.languageChangeProperty
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
            Rectangle { width: parent.width; height: 1; color: vorqStyle.mediumDivider }
            Text {
                objectName: "acknowledgementsText"
                width: parent.width
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
                text: [
                    qsTr("This product uses software made available under the GNU Lesser General Public "
                         + "License and other permissive licences. We thank their authors."),
                    qsTr("Libraries used under the GNU Lesser General Public License, version 2.1 or later: "
                         + "the Qt toolkit, %1, by The Qt Company; QXmpp, by the QXmpp developers. "
                         + "The text of the licence comes with these libraries and can be read at "
                         + "https://www.gnu.org/licenses/lgpl-2.1.html.").arg(rootWindow.qtversionInfo),
                    qsTr("Libraries used under the Apache License, version 2.0: Apache log4cxx, by the "
                         + "Apache Software Foundation. The licence can be read at "
                         + "https://www.apache.org/licenses/LICENSE-2.0."),
                    qsTr("A library used under its own permissive licence: zlib, by Jean-loup Gailly and "
                         + "Mark Adler, under the zlib licence (https://zlib.net/zlib_license.html).")
                ].join("\n\n") + rootWindow.languageChangeProperty
            }
        }
    }
    K.ScrollBar {
        id: scrollBar
        flickable: box
    }

    K.TextButton {
        id: okButton
        objectName: "okButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(100, implicitWidth)
        height: 30
        focus: true
        text: qsTr("OK") + rootWindow.languageChangeProperty
        onClicked: rootWindow.close()
    }
}
