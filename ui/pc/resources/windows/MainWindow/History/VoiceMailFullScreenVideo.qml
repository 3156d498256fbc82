import QtQuick 2.0
import QtMultimedia 5.0

// A video voice mail on a dark background. Space plays and pauses; Escape,
// a double click or the end of the recording leave full screen, handing the
// position back.
Rectangle {
    id: root
    objectName: "voiceMailFullScreen"
    width: 640
    height: 360
    color: "black"
    focus: true

    property bool playing: video.playbackState === MediaPlayer.PlayingState

    function leave() {
        var wasPlaying = playing
        if (wasPlaying)
            video.pause()
        rootWindow.setMediaPosition(video.position)
        rootWindow.exitFullScreenAndHide(wasPlaying, video.duration > 0 && video.position === video.duration)
    }

    Video {
        id: video
        objectName: "voiceMailVideo"
        anchors.fill: parent
        source: mediaSource
        autoPlay: false
        onStopped: if (position === duration && duration > 0) root.leave()
    }

    Connections {
        target: rootWindow
        function onMediaPositionChanged(mediaPosition) { video.seek(mediaPosition) }
        function onPlayMedia() { video.play() }
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: root.leave()
    }

    Keys.onSpacePressed: playing ? video.pause() : video.play()
    Keys.onEscapePressed: root.leave()
}
