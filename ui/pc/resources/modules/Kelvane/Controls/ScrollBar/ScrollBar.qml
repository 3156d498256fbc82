import QtQuick 2.5

// A vertical scroll bar for a flickable; its slider is never shorter than 30.
Item {
    id: bar
    property Flickable flickable
    // -1 follows the content, 0 hides, 1 shows.
    property int visibilityOverride: -1
    readonly property int minimumSliderLength: 30
    width: 8
    anchors.right: flickable ? flickable.right : undefined
    anchors.top: flickable ? flickable.top : undefined
    anchors.bottom: flickable ? flickable.bottom : undefined
    visible: visibilityOverride === -1 ? (flickable ? flickable.contentHeight > flickable.height : false)
                                       : visibilityOverride === 1
    readonly property real ratio: flickable && flickable.contentHeight > 0
                                  ? Math.min(1, flickable.height / flickable.contentHeight) : 1

    Rectangle {
        id: slider
        objectName: "slider"
        x: 1
        width: parent.width - 2
        radius: width / 2
        color: vorqStyle.mediumDivider
        height: Math.max(bar.minimumSliderLength, bar.height * bar.ratio)
        // A list's content may start above 0 (rows inserted above the shown ones).
        y: !bar.flickable || bar.flickable.contentHeight <= bar.flickable.height ? 0
           : (bar.height - height) * (bar.flickable.contentY - bar.flickable.originY)
             / (bar.flickable.contentHeight - bar.flickable.height)
    }
}
