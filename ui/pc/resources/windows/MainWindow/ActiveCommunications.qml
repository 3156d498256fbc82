import QtQuick 2.5
import Kelvane 2.0

// The ongoing communications above the views; completed with the active
// communications list.
Item {
    id: active
    property int leftPaneHeight: 0
    height: 0
    visible: false
}
