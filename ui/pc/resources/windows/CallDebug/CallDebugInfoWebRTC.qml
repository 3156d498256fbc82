import QtQuick 2.5

// The WebRTC engine's view of a call: statistics, audio modes to set, codecs.
DebugPage {
    objectName: "callDebugWebRTC"
    DebugBox {
        title: "Video (Sent) statistics"
        names: ["sendVidCodecName", "sendVidCodecSize", "sendVidCodecType", "sendVidCodecMaxFramerate",
                "sendVidCodecMinBitrate", "sendVidCodecStartBitrate", "sendVidCodecTargetBitrate",
                "sendVidCodecMaxBitrate", "vidCodecTargetBitrate", "sentVidKeyFrames", "sentVidDeltaFrames",
                "vidSendDelayAvg", "vidSendDelayMax"]
    }
    DebugBox {
        title: "Video (Recv) statistics"
        names: ["recvVidCodecName", "recvVidCodecSize", "recvVidCodecType", "recvVidCodecMaxFramerate",
                "recvVidCodecMinBitrate", "recvVidCodecStartBitrate", "recvVidCodecTargetBitrate",
                "recvVidCodecMaxBitrate", "recvVidKeyFrames", "recvVidDeltaFrames", "receiveSideDelayMs",
                "recvVidDelayDiscarded", "recvVidDiscarded"]
    }
    DebugBox {
        title: "Audio statistics"
        names: ["NsStatus", "NsModes", "AgcStatus", "AgcStatusMode", "AgcConfigTargetLevel",
                "AgcConfigDigitalComprGainDB", "AgcConfigLimiterEnable", "EcStatus", "EcModes", "AecmMode",
                "EnabledAecmCNG", "EcMetric", "ERL", "ERLE", "RERL", "ANLP", "DelayMedian", "DelayStd",
                "TransientSuppression"]
        tips: ({
            NsModes: "0 off, 1 unchanged, 2 default, 3 conference, 4 low, 5 moderate, 6 high, 7 very high",
            AgcStatusMode: "0 off, 1 unchanged, 2 default, 3 adaptive analog, 4 adaptive digital, 5 fixed digital",
            EcModes: "0 off, 1 unchanged, 2 default, 3 conference, 4 AEC, 5 AECM",
            AecmMode: "0 quiet earpiece or headset, 1 earpiece, 2 loud earpiece, 3 speakerphone, 4 loud speakerphone"
        })
    }
    DebugBox {
        title: "Audio modes"
        NumberInput { objectName: "NsMode"; name: "NsMode"; target: "NsModes" }
        NumberInput { objectName: "AgcMode"; name: "AgcMode"; target: "AgcStatusMode" }
        NumberInput { objectName: "EcMode"; name: "EcMode"; target: "EcModes" }
        NumberInput { objectName: "TransientSuppression"; name: "TransientSuppression"; target: "TransientSuppression" }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "The modes are described in the tool tips of the audio statistics; 0 disables."
        }
    }
    DebugBox {
        title: "Volume"
        names: ["MicVolume"]
    }
    DebugBox {
        title: "Decode Timing"
        names: ["decodeMs", "decodeMaxMs", "decodeCurDelay", "decodeTarDelay", "decodeJitBufMs",
                "decodeMinPlayDelay", "decodeRenderDelay"]
    }
    DebugBox {
        title: "Audio Codecs"
        names: ["sendAudioPayloadType", "sendAudioCodec", "sendAudioFrequency", "sendAudioPacketSize",
                "sendAudioChannels", "sendAudioRate", "recvAudioPayloadType", "recvAudioCodec",
                "recvAudioFrequency", "recvAudioPacketSize", "recvAudioChannels", "recvAudioRate"]
    }
    DebugBox {
        title: "Received video stream statistics"
        names: ["recvFrameRate", "recvBitRate"]
    }
    DebugBox {
        title: "Sent video stream statistics"
        names: ["outFrameRate", "outBitRate"]
    }
}
