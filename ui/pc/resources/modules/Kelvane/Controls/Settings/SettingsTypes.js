.pragma library
.import Kelvane 2.0 as K

// The control file of each item type; the types drawn by their radio group,
// and those without a control, have none.
function fileForType(type) {
    var T = K.SettingsItemType;
    switch (type) {
    case T.Switch: return "SettingsSwitch.qml";
    case T.Checkbox: return "SettingsCheckBox.qml";
    case T.RadioButtonGroup: return "SettingsRadioButtonGroup.qml";
    case T.RadioButton: return "SettingsRadioButton.qml";
    case T.DropDown: return "SettingsComboBox.qml";
    case T.Button: return "SettingsButton.qml";
    case T.Label: return "SettingsLabel.qml";
    case T.Link: return "SettingsLink.qml";
    case T.InputField: return "SettingsTextField.qml";
    case T.PasswordInputField: return "SettingsPasswordTextField.qml";
    case T.LevelIndicator: return "SettingsLevelIndicator.qml";
    case T.SideBySideItems: return "SettingsSideBySideItems.qml";
    case T.Column: return "SettingsColumn.qml";
    case T.SwitchWithColumn: return "SettingsSwitchWithColumn.qml";
    case T.VantrelAnywhereLocation: return "SettingsVantrelAnywhereLocation.qml";
    case T.Credentials: return "SettingsCredentials.qml";
    case T.ButtonSecondary: return "SettingsButtonSecondary.qml";
    case T.CallForwarding: return "SettingsCallForwarding.qml";
    case T.ProxySelection: return "SettingsProxySelection.qml";
    case T.SimultaneousRingDetail: return "SettingsSimultaneousRingDetail.qml";
    case T.NumberOfRingsDropDown: return "SettingsNumberOfRingsComboBox.qml";
    case T.SelectableLabel: return "SettingsSelectableLabel.qml";
    }
    return "";
}

// The types a side-by-side row draws.
function drawnInRow(type) {
    var T = K.SettingsItemType;
    return [T.Switch, T.Checkbox, T.RadioButtonGroup, T.RadioButton, T.DropDown, T.Button,
            T.Label, T.InputField, T.PasswordInputField, T.LevelIndicator, T.Column,
            T.SwitchWithColumn, T.ButtonSecondary].indexOf(type) >= 0;
}

// Switches and links draw their focus frame 4 pixels outside their text.
function focusMargin(type) {
    var T = K.SettingsItemType;
    return type === T.Switch || type === T.Link || type === T.SwitchWithColumn ? 4 : 0;
}
