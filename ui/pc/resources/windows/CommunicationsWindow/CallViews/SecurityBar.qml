import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0

// The call's and the chat's security classification, 20 pixels high.
Rectangle {
    id: bar
    objectName: "securityBar"
    readonly property QtObject session: rootWindow ? rootWindow.session : null
    readonly property QtObject call: session ? session.call : null
    property bool inCall: false
    property bool chat: false
    readonly property bool callShown: inCall && session !== null
                                      && (session.callRecordingEnabled || session.callSecurityClassificationsEnabled)
    readonly property bool chatShown: chat && session !== null && session.chatSecurityClassificationsEnabled
    readonly property bool shown: callShown || chatShown
    readonly property bool subscribed: call !== null && call.securityClassificationSubscribed
    readonly property string current: call ? call.inCallSecurityClassification : ""
    readonly property string callText: {
        if (!subscribed) return qsTr("Unavailable due to server error", "ERROR")
        if (current === "") return qsTr("Unclassified")
        return current
    }
    readonly property bool menuEnabled: call !== null && (call.state === Call.Active || call.state === Call.HeldLocal
                                                          || call.state === Call.HeldRemote)
    readonly property bool menuShown: subscribed && current !== ""
    // The menu's entries, the current one marked.
    readonly property var menuTexts: {
        var texts = []
        var model = callClassificationsModel
        if (!model) return texts
        var count = model.rowCount()
        for (var i = 0; i < count; ++i) {
            var name = model.data(model.index(i, 0))
            texts.push(name === current ? name + qsTr(" (Current Call)") : name)
        }
        return texts
    }
    function choose(row) {
        var model = callClassificationsModel
        if (!model || !menuEnabled) return
        session.setCurrentCallSecurityClassification(model.data(model.index(row, 0)))
    }
    height: shown ? 20 : 0
    visible: shown
    color: vorqStyle.mediumDivider

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        visible: bar.callShown
        Text {
            objectName: "callSecurityLabel"
            text: qsTr("Call Security:")
            color: vorqStyle.darkText
        }
        Text {
            objectName: "callSecurityValue"
            textFormat: Text.PlainText
            text: bar.callText
            color: vorqStyle.darkText
            font.underline: bar.menuShown && bar.menuEnabled
            MouseArea {
                objectName: "callSecurityMenuOpener"
                anchors.fill: parent
                enabled: bar.menuShown && bar.menuEnabled
                onClicked: classificationMenu.popup()
            }
        }
    }
    Text {
        objectName: "chatSecurityLabel"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.chatShown
        textFormat: Text.PlainText
        text: qsTr("Chat Security: %1").arg(bar.session ? bar.session.chatSecurityClassification : "")
        color: vorqStyle.darkText
    }
    Controls.Menu {
        id: classificationMenu
        Instantiator {
            model: bar.menuTexts
            delegate: Controls.MenuItem {
                text: modelData
                checkable: true
                checked: modelData.indexOf(qsTr(" (Current Call)")) >= 0
                onTriggered: bar.choose(index)
            }
            onObjectAdded: classificationMenu.insertItem(index, object)
            onObjectRemoved: classificationMenu.removeItem(object)
        }
    }
}
