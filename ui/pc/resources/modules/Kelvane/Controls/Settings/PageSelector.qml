import QtQuick 2.5

// The list of preference pages. Least form: completed with the preferences.
Item {
    property QtObject settingsModel
    width: 150
}
