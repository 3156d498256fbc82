#pragma once

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

// An audio and video view of a session description: codecs, and the n-th
// audio or video media line read and written without walking lists.
namespace Ovra {
namespace Sdp {
namespace Types {

// 1 picks "audio" lines; every other value picks "video" lines.
enum AV { AV_None = 0, AV_Audio = 1, AV_Video = 2 };

// Any value but 1 or 2 means "RTP/AVP".
enum SdpProto { Proto_AVP = 0, Proto_SAVP = 1, Proto_Any = 2 };

}  // namespace Types

namespace Helpers {

// One payload type with what a description says about it. Static payload
// types start from RFC 3551's table; payload type -1 is the empty codec.
class Codec {
public:
    explicit Codec(short payloadType);

    Types::AV Type() const { return m_Type; }
    short ID() const { return m_PayloadType; }
    const Bytes& Name() const { return m_Name; }
    unsigned int ClockRate() const { return m_ClockRate; }
    unsigned char Channels() const { return m_Channels; }
    const Bytes& Parameters() const { return m_Parameters; }
    const Container::List<Bytes>& RtcpFbParams() const { return m_RtcpFbParams; }

    void setType(Types::AV type) { m_Type = type; }
    void setName(const Bytes& name) { m_Name = name; }
    void setClockRate(unsigned int rate) { m_ClockRate = rate; }
    void setChannels(unsigned char channels) { m_Channels = channels; }
    void setParameters(const Bytes& parameters) { m_Parameters = parameters; }
    void setRtcpFbParams(const Container::List<Bytes>& params) { m_RtcpFbParams = params; }
    // Appends unless an equal text is already there.
    void addRtcpFbParam(const Bytes& param);
    bool RtcpFbParamExists(const Bytes& param) const;

private:
    Types::AV m_Type = Types::AV_None;
    short m_PayloadType;
    Bytes m_Name;
    unsigned int m_ClockRate = 0;
    unsigned char m_Channels = 0;
    Bytes m_Parameters;
    Container::List<Bytes> m_RtcpFbParams;
};

// The index-th audio (kind 1) or video line of a shared description, -1 for
// the first of the kind whose port is not 0. Keeps nothing but the
// description: every call finds the line again, and a write that finds none
// appends one. Writes detach what they change, so clones never see them.
// getCodec indexes the line's codec attributes on first use; the line keeps
// the index until its formats or attributes are handed out writable.
class AVMedia {
public:
    AVMedia(const MessageSmartPtr& description, Types::AV kind, int index);

    Types::AV Type() const { return m_Type; }

    // Readers; a missing line reads -1, None, 0 or empty.
    int getPort() const;
    int numberOfPorts() const;
    Types::ConnectionInfo getConnectionInfo() const;
    Types::Bandwidth getBandwidth() const;
    Types::Direction getDirection() const;
    unsigned char Codecs() const;
    Codec getCodec(unsigned char position) const;
    // False (out 0) for a value that is not a whole number; false and out
    // untouched without the attribute.
    bool getFramerate(signed char& out) const;
    // True with the first AES_CM_128_HMAC_SHA1_80 crypto; otherwise out
    // holds the last crypto read.
    bool getCrypto(Attributes::crypto& out) const;
    // Same direction, port, address, format count and payload types.
    bool operator==(const AVMedia& other) const;
    bool operator!=(const AVMedia& other) const { return !(*this == other); }

    // Writers; each creates the line when there is none.
    void setPort(unsigned short port);
    void setNumberOfPorts(unsigned char count);
    void setProtocol(const Bytes& protocol);
    void setDirection(Types::Direction direction);
    void setConnectionInfo(const Types::ConnectionInfo& connection);
    void setBandwidth(const Types::Bandwidth& bandwidth);
    // Puts the codec last, replacing its format and attributes.
    bool setCodec(const Codec& codec);
    void setFramerate(unsigned char rate);
    // Replaces the crypto attributes (and "3ge2ae" when requested) and makes
    // the line RTP/SAVP.
    void setCrypto(const Attributes::crypto& keying, bool requested);

    // Disables line n of the view's kind (-1: every one) in place: no
    // formats, no attributes, port 0.
    void ResetMedia(int n);
    // Every media line of the description, whatever its kind.
    void setAllMediaDirections(Types::Direction direction);

private:
    const Types::Media* FindOwnMedia() const;
    Types::Media* FindOwnMedia();
    Types::Media* CreateOwnMedia();
    // The line to write, created when missing; null (logged) when even that
    // yields none.
    Types::Media* writableMedia(const char* operation);

    Types::AV m_Type;
    MessageSmartPtr m_Message;
    int m_Index;
};

// The view index of the first line of the kind with a port and the wanted
// profile; -1 without one.
int FindNonZeroMedia(const MessageSmartPtr& description, Types::AV kind, Types::SdpProto profile);

}  // namespace Helpers
}  // namespace Sdp
}  // namespace Ovra
