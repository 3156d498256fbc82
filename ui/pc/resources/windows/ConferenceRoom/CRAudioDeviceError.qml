import QtQuick 2.5
import Kelvane 2.0

// The last audio-device error.
Text {
    objectName: "audioDeviceErrorText"
    visible: text !== ""
    text: rootWindow.audioDeviceErrorMessage
    color: vorqStyle.errorText
    font.family: vorqStyle.fontFamily
    font.pixelSize: sizeHelper.getSize(SizeHelper.SmallFont)
}
