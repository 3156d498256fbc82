import QtQuick 2.5

// The item's button in the secondary style.
SettingsButton {
    buttonColor: vorqStyle.settingsButtonSecondary
}
