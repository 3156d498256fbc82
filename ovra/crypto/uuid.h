#pragma once

#include <cstdint>

namespace Ovra {

class Bytes;

namespace Core {
namespace Logging {
class Logger;
}
}  // namespace Core

namespace Crypto {

// A UUID in the RFC 4122 field layout; the default is the null UUID.
class Uuid {
public:
    Uuid() = default;
    Uuid(uint32_t timeLow, uint16_t timeMid, uint16_t timeHiAndVersion,
         uint8_t clockSeqHiAndReserved, uint8_t clockSeqLow, const uint8_t* node);

    // Random bits from the library's source, marked as version 4.
    void Create4();
    // 0 for the null UUID, 4 for a version-4 UUID, -1 for anything else.
    int Version() const;
    bool isNull() const;

    // The canonical 36-character text, either letter case; the null UUID and
    // an error line for anything else.
    static Uuid Parse(const Bytes& text);

    bool operator==(const Uuid& other) const;
    bool operator!=(const Uuid& other) const { return !(*this == other); }

    uint32_t TimeLow() const { return m_TimeLow; }
    uint16_t TimeMid() const { return m_TimeMid; }
    uint16_t TimeHiAndVersion() const { return m_TimeHiAndVersion; }
    uint8_t ClockSeqHiAndReserved() const { return m_ClockSeqHiAndReserved; }
    uint8_t ClockSeqLow() const { return m_ClockSeqLow; }
    const uint8_t* Node() const { return m_Node; }

private:
    uint32_t m_TimeLow = 0;
    uint16_t m_TimeMid = 0;
    uint16_t m_TimeHiAndVersion = 0;
    uint8_t m_ClockSeqHiAndReserved = 0;
    uint8_t m_ClockSeqLow = 0;
    uint8_t m_Node[6] = {};
};

// The canonical lower-case text form.
Bytes& operator<<(Bytes& text, const Uuid& uuid);
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Uuid& uuid);

}  // namespace Crypto
}  // namespace Ovra
