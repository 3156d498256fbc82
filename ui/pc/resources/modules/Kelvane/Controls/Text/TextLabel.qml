import QtQuick 2.5

// A label in the style's font; Qt's own text rendering on macOS, the native
// one elsewhere.
Text {
    font.family: vorqStyle.fontFamily
    renderType: Qt.platform.os === "osx" ? Text.QtRendering : Text.NativeRendering
}
