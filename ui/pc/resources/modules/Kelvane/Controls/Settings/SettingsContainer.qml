import QtQuick 2.5

// The preferences panel over a settings model. Least form: completed with the
// preferences; it shows the model's pages by their selector and nothing else.
Item {
    id: container
    property QtObject settingsModel
    PageSelector {
        id: selector
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        settingsModel: container.settingsModel
    }
}
