import QtQuick 2.5

// A count badge: a rounded rectangle, or an image when one is given.
Item {
    id: badge
    property int count: 0
    // Above this the badge reads "<maximum>+"; 0 shows every count.
    property int maximumCount: 0
    readonly property string shownText: maximumCount > 0 && count > maximumCount ? maximumCount + "+"
                                                                                : String(count)
    property bool border: false
    property string imageSource
    property color color: vorqStyle.infoBadge
    property color textColor: vorqStyle.infoBadgeText
    width: border ? 16 : 15
    height: border ? 14 : 13
    opacity: count > 0 ? 1.0 : 0.0
    Behavior on opacity { NumberAnimation { duration: 250 } }

    Rectangle {
        anchors.fill: parent
        visible: badge.imageSource === ""
        radius: height / 2
        color: badge.color
        border.width: badge.border ? 1 : 0
        border.color: vorqStyle.whiteDivider
    }
    Image {
        anchors.fill: parent
        visible: badge.imageSource !== ""
        source: badge.imageSource
    }
    Text {
        anchors.centerIn: parent
        text: badge.shownText
        color: badge.textColor
        font.pixelSize: 9
        font.family: vorqStyle.fontFamily
    }
}
