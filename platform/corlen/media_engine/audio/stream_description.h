#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <optional>

#include "platform/corlen/media_engine/audio/srtp_key.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// An agreed payload format. Each side numbers dynamic formats in its own
// description: we send under the peer's number and read ours.
struct AgreedFormat {
    QByteArray name;
    int clockRate = 0;
    int channels = 1;
    int sendPayloadType = -1;
    int receivePayloadType = -1;

    bool isSet() const { return sendPayloadType >= 0 && receivePayloadType >= 0; }
    bool operator==(const AgreedFormat& other) const {
        return name == other.name && clockRate == other.clockRate && channels == other.channels &&
               sendPayloadType == other.sendPayloadType && receivePayloadType == other.receivePayloadType;
    }
};

// The audio media of a call as offer and answer agreed it, from our side.
struct StreamDescription {
    AgreedFormat codec;
    // RFC 4733 events; not set when the peer takes none.
    AgreedFormat telephoneEvent;
    // Milliseconds of audio per packet we send.
    int ptimeMs = 20;
    QHostAddress remoteAddress;
    quint16 remoteRtpPort = 0;
    quint16 remoteRtcpPort = 0;
    // What the directions of both descriptions let us do.
    bool sending = true;
    bool receiving = true;
    // SRTP: the key we encrypt with (ours) and the one we decrypt with
    // (the peer's); neither for plain RTP.
    std::optional<SrtpKey> sendKey;
    std::optional<SrtpKey> receiveKey;

    bool isSecure() const { return sendKey.has_value(); }
    // Whether moving from this description to other needs a new pipeline;
    // a change of directions alone does not.
    bool needsNewPipeline(const StreamDescription& other) const;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
