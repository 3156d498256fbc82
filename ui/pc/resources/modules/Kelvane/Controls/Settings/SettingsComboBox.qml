import QtQuick 2.5

// A preferences control. Least form: completed with the preferences.
Item {
    property QtObject settingsItem
    implicitWidth: 200
    implicitHeight: 20
}
