import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane 2.0

// The item's children as one exclusive group of radio buttons; a button may
// carry a field or a check box bound to its own first child, usable only
// while the button is chosen.
Column {
    id: group
    property QtObject settingsItem
    enabled: settingsItem ? settingsItem.enabled : false
    opacity: enabled ? 1.0 : 0.3
    spacing: 5

    Controls.ExclusiveGroup { id: exclusive }

    Item {
        width: 1
        height: 1
        visible: group.settingsItem !== null
                 && group.settingsItem.textId === SettingsItemTextId.WhenAMessageArrives
    }
    Text {
        width: parent.width
        visible: text !== ""
        text: group.settingsItem ? group.settingsItem.description : ""
        wrapMode: Text.Wrap
        color: vorqStyle.settingsFeatureText
        font.family: vorqStyle.fontFamily
        font.pixelSize: 11
    }
    Repeater {
        model: group.settingsItem ? group.settingsItem.childItems : []
        delegate: Loader {
            property QtObject child: modelData
            width: group.width
            sourceComponent: {
                switch (modelData.type) {
                case SettingsItemType.RadioButton: return plainButton
                case SettingsItemType.RadioButtonWithEdit: return buttonWithField
                case SettingsItemType.RadioButtonWithCheckBox: return buttonWithCheckBox
                case SettingsItemType.RadioButtonWithEditOnSeparateLine: return buttonAboveField
                }
                return null
            }
        }
    }

    Component {
        id: plainButton
        SettingsRadioButton {
            settingsItem: parent ? parent.child : null
            exclusiveGroup: exclusive
        }
    }
    Component {
        id: buttonWithField
        Item {
            id: line
            property QtObject child: parent ? parent.child : null
            height: Math.max(button.height, field.height)
            SettingsRadioButton {
                id: button
                width: line.width * 0.6
                anchors.verticalCenter: parent.verticalCenter
                settingsItem: line.child
                exclusiveGroup: exclusive
                onClicked: if (checked) field.forceActiveFocus()
            }
            Item {
                x: line.width * 0.6
                width: line.width * 0.4
                height: field.height
                enabled: button.checked
                SettingsTextField {
                    id: field
                    width: parent.width
                    settingsItem: line.child ? line.child.childItems[0] : null
                }
            }
        }
    }
    Component {
        id: buttonWithCheckBox
        Column {
            id: block
            property QtObject child: parent ? parent.child : null
            spacing: 3
            SettingsRadioButton {
                id: button
                width: block.width
                settingsItem: block.child
                exclusiveGroup: exclusive
            }
            Item {
                x: 11
                width: block.width - 11
                height: box.height
                enabled: button.checked
                SettingsCheckBox {
                    id: box
                    width: parent.width
                    settingsItem: block.child ? block.child.childItems[0] : null
                }
            }
        }
    }
    Component {
        id: buttonAboveField
        Column {
            id: block
            property QtObject child: parent ? parent.child : null
            spacing: 3
            SettingsRadioButton {
                id: button
                width: block.width
                settingsItem: block.child
                exclusiveGroup: exclusive
                onClicked: if (checked) field.forceActiveFocus()
            }
            Item {
                width: block.width
                height: field.height
                enabled: button.checked
                SettingsTextField {
                    id: field
                    width: parent.width
                    settingsItem: block.child ? block.child.childItems[0] : null
                }
            }
        }
    }
}
