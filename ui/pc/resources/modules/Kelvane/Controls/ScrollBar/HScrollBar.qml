import QtQuick 2.5

// A horizontal scroll bar for a flickable; its slider is never shorter than 30.
Item {
    id: bar
    property Flickable flickable
    // -1 follows the content, 0 hides, 1 shows.
    property int visibilityOverride: -1
    readonly property int minimumSliderLength: 30
    height: 8
    anchors.left: flickable ? flickable.left : undefined
    anchors.right: flickable ? flickable.right : undefined
    anchors.bottom: flickable ? flickable.bottom : undefined
    visible: visibilityOverride === -1 ? (flickable ? flickable.contentWidth > flickable.width : false)
                                       : visibilityOverride === 1
    readonly property real ratio: flickable && flickable.contentWidth > 0
                                  ? Math.min(1, flickable.width / flickable.contentWidth) : 1

    Rectangle {
        id: slider
        objectName: "slider"
        y: 1
        height: parent.height - 2
        radius: height / 2
        color: vorqStyle.mediumDivider
        width: Math.max(bar.minimumSliderLength, bar.width * bar.ratio)
        x: !bar.flickable || bar.flickable.contentWidth <= bar.flickable.width ? 0
           : (bar.width - width) * bar.flickable.contentX
             / (bar.flickable.contentWidth - bar.flickable.width)
    }
}
