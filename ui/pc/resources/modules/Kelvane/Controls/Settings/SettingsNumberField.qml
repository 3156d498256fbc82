import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls
import Kelvane.Styles 2.0 as KS

// A phone number field with a clear button inside it. The number is taken
// as typed when an edit finishes; clearing hands on an empty number at once.
Controls.TextField {
    id: field
    // The number shown while the user is not typing.
    property string number
    signal numberWritten(string typed)
    placeholderText: qsTr("Set number")
    style: styles.textFieldStyle
    onEditingFinished: numberWritten(text)
    Binding {
        target: field
        property: "text"
        value: field.number
    }

    KS.ControlStyles { id: styles }
    Controls.Button {
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        text: "\u00d7"
        enabled: field.text !== ""
        opacity: enabled ? 1.0 : 0.3
        onClicked: {
            field.text = ""
            field.numberWritten("")
        }
    }
}
