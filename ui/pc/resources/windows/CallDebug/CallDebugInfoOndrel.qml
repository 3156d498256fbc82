import QtQuick 2.5

// The other media engine's page. Its calls give no debug info, so the boxes
// name what that engine offers and stay without values.
DebugPage {
    objectName: "callDebugOndrel"
    DebugBox {
        title: "Real duplex params"
        names: ["echoCancellation", "echoCancellationAuto", "nonLinearProcessing", "comfortNoise",
                "noiseSuppression", "gainControl", "echoMode"]
    }
    DebugBox {
        title: "Audio parameters"
        names: ["systemSpeakerMute", "systemSpeakerGain", "systemMicrophoneMute", "systemMicrophoneGain",
                "engineSpeakerMute", "engineSpeakerGain", "engineMicrophoneMute", "engineMicrophoneGain",
                "microphoneBoost"]
    }
    DebugBox { title: "Channel audio parameters"; names: ["channelVolume", "channelMute"] }
    DebugBox { title: "Audio channel parameters (not editable)"; names: ["channelCodec", "channelRate"] }
    DebugBox { title: "Voice encoder parameters"; names: ["encoderCodec", "encoderBitrate"] }
    DebugBox { title: "Input/Output devices"; names: ["inputDevice", "outputDevice", "camera"] }
    DebugBox { title: "Video encoder parameters"; names: ["videoCodec", "videoSize", "videoFramerate"] }
    DebugBox { title: "CPU Load Control"; names: ["cpuLoad", "cpuLoadLimit"] }
    DebugBox { title: "Sent video stream statistics"; names: ["outFrameRate", "outBitRate"] }
    DebugBox { title: "Received video stream statistics"; names: ["recvFrameRate", "recvBitRate"] }
    DebugBox {
        title: "Video Automatic bitRate Selector (ARS) parameters"
        names: ["arsEnabled", "arsProfile"]
        tips: ({ arsProfile: "0 default, 1 low bandwidth, 2 high quality" })
    }
}
