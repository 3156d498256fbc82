import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// Choosing the display or application to share.
Rectangle {
    id: root
    readonly property var session: rootWindow.session
    readonly property var meshtide: session ? session.meshtide : null
    readonly property var pyraHandler: session ? session.pyraHandler : null
    readonly property var windowModel: meshtide ? meshtide.windowModel : null
    property var currentScraper: null
    readonly property int margin: 10
    readonly property bool participantSharingOff: session !== null && session.isGroup
                                                  && !session.isSessionOwner && pyraHandler !== null
                                                  && !pyraHandler.isParticipantShareEnabled
    width: 653
    height: 450
    color: vorqStyle.whiteBackground

    Component.onCompleted: {
        if (!meshtide) return
        if (!meshtide.canStart) meshtide.setDefaultScraper()
        meshtide.setAero(false)
        currentScraper = meshtide.currentScraper
    }
    Connections {
        target: root.meshtide
        ignoreUnknownSignals: true
        function onCurrentScraperChanged() { root.currentScraper = root.meshtide.currentScraper }
    }
    onCurrentScraperChanged: {
        loading.visible = true
        if (currentScraper) previewImage.loadFromScraper(currentScraper)
    }

    function select(scraper) {
        currentScraper = scraper
    }
    function isWindowScraper(scraper) {
        return windowModel !== null && scraper === windowModel.windowScraper
    }
    function startSharing() {
        meshtide.currentScraper = currentScraper
        if (isWindowScraper(meshtide.currentScraper)) windowModel.setWindowsForScraping()
        if (pyraHandler) {
            if (pyraHandler.isSessionOwner)
                pyraHandler.startShare()
            else
                pyraHandler.requestSharePass()
        }
        rootWindow.accepted()
    }
    function cancel() {
        rootWindow.reEnableAero()
        if (windowModel) windowModel.rollBackWindowSelection()
        if (meshtide && isWindowScraper(meshtide.currentScraper)) windowModel.setWindowsForScraping()
        rootWindow.cancelled()
    }

    Rectangle {
        id: previewArea
        objectName: "previewArea"
        visible: !root.participantSharingOff
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 185
        color: vorqStyle.conferenceRoomBlackBackground
        Text {
            id: previewTitle
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: root.margin
            text: qsTr("Preview") + rootWindow.languageChangeProperty
            color: vorqStyle.whiteText
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
        }
        FutureImage {
            id: previewImage
            objectName: "previewImage"
            anchors.top: previewTitle.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.margins: 5
            width: parent.width - 2 * root.margin
            reloadInterval: 400
            onLoadingSuccess: loading.visible = false
        }
        Column {
            id: loading
            objectName: "previewLoading"
            anchors.centerIn: parent
            spacing: 5
            AnimatedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 6
                source: "qrc:/loading_icon.gif"
            }
            Text {
                text: qsTr("Loading Preview") + rootWindow.languageChangeProperty
                color: vorqStyle.whiteText
                font.family: vorqStyle.fontFamily
                font.pixelSize: 11
            }
        }
    }

    Column {
        id: headings
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: previewArea.bottom
        anchors.margins: root.margin
        spacing: 2
        Text {
            text: qsTr("Select Display or Application") + rootWindow.languageChangeProperty
            font.family: vorqStyle.fontFamily
            font.pixelSize: 12
            color: vorqStyle.darkText
        }
        Text {
            text: qsTr("Note: Minimized windows cannot be shared. Re-open window to select it.")
                  + rootWindow.languageChangeProperty
            font.family: vorqStyle.fontFamily
            font.pixelSize: 11
            color: vorqStyle.mediumText
        }
    }

    Item {
        id: lists
        visible: !root.participantSharingOff
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: headings.bottom
        anchors.bottom: buttons.top
        anchors.margins: root.margin

        GridView {
            id: displays
            objectName: "displayGrid"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: (count === 1 ? 85 : 2 * 85) + 10
            cellWidth: 85
            cellHeight: 85
            clip: true
            model: root.meshtide ? root.meshtide.displayScraperModel : []
            delegate: SelectorCell {
                id: displayCell
                objectName: "displayCell"
                width: 85
                height: 85
                scrapingObject: modelData
                readonly property bool isSelected: root.currentScraper === modelData
                onSelected: {
                    if (root.windowModel) root.windowModel.unSelectWindows()
                    root.select(modelData)
                }
                Rectangle {
                    id: monitorBackground
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    width: 75
                    height: 50
                    radius: 5
                    color: displayCell.isSelected ? vorqStyle.activeBackground : "transparent"
                    Image {
                        anchors.fill: parent
                        source: "qrc:/windows/CommunicationsWindow/Meshtide/monitor.png"
                    }
                    SelectedMark {
                        objectName: "selectedMark"
                        visible: displayCell.isSelected
                        anchors.horizontalCenter: parent.right
                        anchors.verticalCenter: parent.bottom
                    }
                }
                Text {
                    objectName: "displayLabel"
                    anchors.top: monitorBackground.bottom
                    anchors.topMargin: 2
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 9
                    color: vorqStyle.darkText
                    text: modelData.useStaticName ? qsTr("Display %1").arg(modelData.name) : modelData.name
                }
            }
        }
        Rectangle {
            id: divider
            anchors.left: displays.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: vorqStyle.mediumDivider
        }
        GridView {
            id: applications
            objectName: "applicationGrid"
            anchors.left: divider.right
            anchors.leftMargin: root.margin
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            cellWidth: 60
            cellHeight: 85
            clip: true
            model: root.meshtide ? root.meshtide.applicationScraperModel : []
            delegate: SelectorCell {
                id: appCell
                objectName: "applicationCell"
                width: 60
                height: 85
                scrapingObject: modelData
                selectable: false
                property bool failed: false
                readonly property bool isSelected: root.currentScraper === modelData
                readonly property var pid: modelData.scrapingTarget
                // As digits: arg() would write a large number in exponent form.
                property string iconSource: "image://previews/appicons/" + String(pid)
                opacity: selectable ? 1.0 : 0.2
                onSelected: root.select(modelData)
                Connections {
                    target: root.meshtide ? root.meshtide.applicationIcons : null
                    ignoreUnknownSignals: true
                    function onIconLoaded(loadedPid) {
                        if (loadedPid === appCell.pid)
                            appCell.iconSource = "image://previews/appicons/" + String(appCell.pid) + "/"
                                + String(Math.floor(Math.random() * 1000000000))
                    }
                }
                FutureImage {
                    id: testImage
                    objectName: "testImage"
                    visible: false
                    width: 1
                    height: 1
                    onLoadingSuccess: {
                        appCell.selectable = true
                        console.log("FutureImage: Loading success application " + modelData.name)
                    }
                    onLoadingFailed: {
                        appCell.failed = true
                        appCell.selectable = false
                        if (appCell.isSelected && root.meshtide) root.meshtide.setDefaultScraper()
                        console.log("FutureImage: Loading failed application " + modelData.name)
                    }
                }
                Component.onCompleted: testImage.loadApplicationImage(pid)
                Rectangle {
                    id: iconBackground
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    width: 50
                    height: 50
                    radius: 5
                    color: appCell.isSelected ? vorqStyle.activeBackground : vorqStyle.lightBackground
                    Image {
                        objectName: "appIcon"
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        source: appCell.iconSource
                    }
                    SelectedMark {
                        objectName: "selectedMark"
                        visible: appCell.isSelected
                        anchors.horizontalCenter: parent.right
                        anchors.verticalCenter: parent.bottom
                    }
                }
                Text {
                    objectName: "applicationLabel"
                    anchors.top: iconBackground.bottom
                    anchors.topMargin: 2
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.family: vorqStyle.fontFamily
                    font.pixelSize: 9
                    color: vorqStyle.darkText
                    text: modelData.name
                }
            }
        }
    }

    Text {
        objectName: "sharingDisabledText"
        visible: root.participantSharingOff
        anchors.right: parent.right
        anchors.rightMargin: root.margin
        anchors.verticalCenter: lists.verticalCenter
        horizontalAlignment: Text.AlignRight
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
        color: vorqStyle.errorText
        text: qsTr("Owner has disabled sharing for participants. Sharing is view only.")
              + rootWindow.languageChangeProperty
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.bottomMargin: root.margin
        height: 1
        color: vorqStyle.mediumDivider
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.margin
        spacing: 10
        K.TextButton {
            objectName: "startButton"
            width: 100
            height: 30
            text: qsTr("Start Sharing") + rootWindow.languageChangeProperty
            enabled: !root.participantSharingOff && root.meshtide !== null && root.meshtide.canStart
            onClicked: root.startSharing()
        }
        K.TextButton {
            objectName: "cancelButton"
            width: 100
            height: 30
            text: qsTr("Cancel") + rootWindow.languageChangeProperty
            onClicked: root.cancel()
        }
    }
}
