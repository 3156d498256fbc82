#include "ovra/sdp/a_rtpmap.h"

#include "ovra/core/log.h"
#include "ovra/sdp/attribute_scan.h"

OVRA_LOG_SOURCE("ovra/sdp/a_rtpmap")

namespace Ovra {
namespace Sdp {
namespace Attributes {

using namespace Scan;

rtpmap::rtpmap(short payloadType) : m_PayloadType(payloadType) {}

rtpmap::rtpmap(short payloadType, const Bytes& name, unsigned int clockRate,
               unsigned char channels)
    : m_PayloadType(payloadType), m_Name(name), m_ClockRate(clockRate), m_Channels(channels) {}

rtpmap::rtpmap(const Bytes& value) : m_PayloadType(-1) {
    parse(value);
}

Bytes rtpmap::Render() const {
    Bytes out;
    if (m_PayloadType < 0 || m_Name.isEmpty() || m_ClockRate == 0 || m_Channels == 0) return out;
    out << m_PayloadType << ' ' << m_Name << '/' << m_ClockRate;
    if (m_Channels >= 2) out << '/' << static_cast<unsigned int>(m_Channels);
    return out;
}

bool rtpmap::parse(const Bytes& value) {
    size_t i = 0;
    switch (leadingPayloadType(value, m_PayloadType, i)) {
    case Outcome::Stored: break;
    case Outcome::Refused:
        OVRA_ERROR << "Error at parsing " << static_cast<unsigned long>(i);
        return false;
    case Outcome::EndedEarly:
        OVRA_ERROR << "rtpmap attribute incomplete";
        return false;
    }

    enum State { InName, InClockRate, InChannels };
    const auto* p = reinterpret_cast<const unsigned char*>(value.Ptr());
    const size_t n = value.Length();
    State state = InName;
    size_t fieldStart = i;
    uint64_t number = 0;
    for (; i < n; ++i) {
        const unsigned char c = p[i];
        bool fits = false;
        switch (state) {
        case InName:
            if (c == '/' && i > fieldStart) {
                m_Name = Bytes(value.Ptr() + fieldStart, static_cast<int>(i - fieldStart));
                state = InClockRate;
                fieldStart = i + 1;
                number = 0;
                fits = true;
            } else {
                fits = c != '/' && !isLineBreaking(c);
            }
            break;
        case InClockRate:
            if (isDigit(c)) {
                addDigit(number, c);
                fits = true;
            } else if (c == '/' && i > fieldStart) {
                m_ClockRate = static_cast<unsigned int>(number);
                state = InChannels;
                fieldStart = i + 1;
                number = 0;
                fits = true;
            }
            break;
        case InChannels:
            if (isDigit(c)) {
                addDigit(number, c);
                fits = true;
            }
            break;
        }
        if (!fits) {
            OVRA_ERROR << "Error at parsing " << static_cast<unsigned long>(i);
            return false;
        }
    }

    // Complete only inside the clock-rate or channel digits.
    if (state == InName || i == fieldStart) {
        OVRA_ERROR << "rtpmap attribute incomplete";
        return false;
    }
    if (state == InClockRate)
        m_ClockRate = static_cast<unsigned int>(number);
    else
        m_Channels = static_cast<unsigned char>(number);
    return true;
}

fmtp::fmtp(short payloadType) : m_PayloadType(payloadType) {}

fmtp::fmtp(short payloadType, const Bytes& value) : m_PayloadType(payloadType), m_Value(value) {}

fmtp::fmtp(const Bytes& text) : m_PayloadType(-1) {
    parse(text);
}

Bytes fmtp::Render() const {
    Bytes out;
    if (m_PayloadType < 0 || m_Value.isEmpty()) return out;
    out << m_PayloadType << ' ' << m_Value;
    return out;
}

bool fmtp::parse(const Bytes& text) {
    size_t i = 0;
    if (leadingPayloadType(text, m_PayloadType, i) != Outcome::Stored) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.Ptr());
    const size_t n = text.Length();
    const size_t start = i;
    if (n == start) return false;
    // The line-breaking bytes are all below 14: the smallest byte, found by
    // a loop that vectorises, clears most values without a closer look.
    unsigned char smallest = 0xFF;
    for (; i < n; ++i) smallest = p[i] < smallest ? p[i] : smallest;
    if (smallest < 14)
        for (i = start; i < n; ++i)
            if (isLineBreaking(p[i])) return false;
    m_Value = Bytes(text.Ptr() + start, static_cast<int>(n - start));
    return true;
}

}  // namespace Attributes
}  // namespace Sdp
}  // namespace Ovra
