import QtQuick 2.0

// The session's description, one line per entry.
Rectangle {
    width: 480
    height: 360
}
