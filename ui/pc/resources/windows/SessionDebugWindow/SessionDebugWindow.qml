import QtQuick 2.0

// Least form: the list of the session's description comes with the
// communication windows.
Rectangle {
    width: 480
    height: 360
}
