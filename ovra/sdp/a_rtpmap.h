#pragma once

#include <cstdint>

#include "ovra/string/bytes.h"

// The values of the rtpmap and fmtp attributes (RFC 4566), the text after
// "rtpmap:" or "fmtp:". Parsing stores each field as soon as it ends and
// keeps what it stored when a later byte fails, so a broken value still
// names its payload type.
namespace Ovra {
namespace Sdp {
namespace Attributes {

class rtpmap {
public:
    explicit rtpmap(short payloadType);
    rtpmap(short payloadType, const Bytes& name, unsigned int clockRate, unsigned char channels);
    // Parses the value; judge the outcome by the fields (a payload type of
    // -1 means not even that was read).
    explicit rtpmap(const Bytes& value);

    short Type() const { return m_PayloadType; }
    const Bytes& Name() const { return m_Name; }
    unsigned int ClockRate() const { return m_ClockRate; }
    unsigned char Channels() const { return m_Channels; }
    void setName(const Bytes& name) { m_Name = name; }
    void setClockRate(unsigned int rate) { m_ClockRate = rate; }
    void setChannels(unsigned char channels) { m_Channels = channels; }

    // "<pt> <name>/<rate>[/<channels>]", channels only from 2; empty when a
    // field is missing.
    Bytes Render() const;
    // True when the whole text was a complete value.
    bool parse(const Bytes& value);

private:
    short m_PayloadType;
    Bytes m_Name;
    unsigned int m_ClockRate = 0;
    unsigned char m_Channels = 1;
};

class fmtp {
public:
    explicit fmtp(short payloadType);
    fmtp(short payloadType, const Bytes& value);
    explicit fmtp(const Bytes& text);

    short Type() const { return m_PayloadType; }
    const Bytes& Value() const { return m_Value; }
    void setValue(const Bytes& value) { m_Value = value; }

    // "<pt> <parameters>"; empty without a payload type or parameters.
    Bytes Render() const;
    // True on a complete value; failures are silent.
    bool parse(const Bytes& text);

private:
    short m_PayloadType;
    Bytes m_Value;
};

}  // namespace Attributes
}  // namespace Sdp
}  // namespace Ovra
