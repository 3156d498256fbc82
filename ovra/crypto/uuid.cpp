#include "ovra/crypto/uuid.h"

#include <cstring>

#include "ovra/core/logger/logger.h"
#include "ovra/random/random.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace {

constexpr size_t kTextLength = 36;

// Writes the canonical text and its terminating zero into out.
void render(const Uuid& uuid, char out[kTextLength + 1]) {
    static const char digits[] = "0123456789abcdef";
    uint8_t bytes[16] = {
        static_cast<uint8_t>(uuid.TimeLow() >> 24), static_cast<uint8_t>(uuid.TimeLow() >> 16),
        static_cast<uint8_t>(uuid.TimeLow() >> 8),  static_cast<uint8_t>(uuid.TimeLow()),
        static_cast<uint8_t>(uuid.TimeMid() >> 8),  static_cast<uint8_t>(uuid.TimeMid()),
        static_cast<uint8_t>(uuid.TimeHiAndVersion() >> 8),
        static_cast<uint8_t>(uuid.TimeHiAndVersion()),
        uuid.ClockSeqHiAndReserved(), uuid.ClockSeqLow()};
    std::memcpy(bytes + 10, uuid.Node(), 6);
    size_t used = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[used++] = '-';
        out[used++] = digits[bytes[i] >> 4];
        out[used++] = digits[bytes[i] & 0xF];
    }
    out[used] = 0;
}

}  // namespace

Uuid::Uuid(uint32_t timeLow, uint16_t timeMid, uint16_t timeHiAndVersion,
           uint8_t clockSeqHiAndReserved, uint8_t clockSeqLow, const uint8_t* node)
    : m_TimeLow(timeLow),
      m_TimeMid(timeMid),
      m_TimeHiAndVersion(timeHiAndVersion),
      m_ClockSeqHiAndReserved(clockSeqHiAndReserved),
      m_ClockSeqLow(clockSeqLow) {
    if (node) std::memcpy(m_Node, node, sizeof(m_Node));
}

void Uuid::Create4() {
    const uint32_t words[4] = {Random::Source::Next(), Random::Source::Next(),
                               Random::Source::Next(), Random::Source::Next()};
    m_TimeLow = words[0];
    m_TimeMid = static_cast<uint16_t>(words[1] >> 16);
    m_TimeHiAndVersion = static_cast<uint16_t>((words[1] & 0x0FFF) | 0x4000);
    m_ClockSeqHiAndReserved = static_cast<uint8_t>(((words[2] >> 24) & 0x3F) | 0x80);
    m_ClockSeqLow = static_cast<uint8_t>(words[2] >> 16);
    m_Node[0] = static_cast<uint8_t>(words[2] >> 8);
    m_Node[1] = static_cast<uint8_t>(words[2]);
    for (int i = 0; i < 4; ++i) m_Node[2 + i] = static_cast<uint8_t>(words[3] >> (24 - 8 * i));
}

int Uuid::Version() const {
    if (isNull()) return 0;
    if ((m_TimeHiAndVersion & 0xF000) == 0x4000 && (m_ClockSeqHiAndReserved & 0xC0) == 0x80)
        return 4;
    return -1;
}

bool Uuid::isNull() const { return *this == Uuid(); }

bool Uuid::operator==(const Uuid& other) const {
    return m_TimeLow == other.m_TimeLow && m_TimeMid == other.m_TimeMid &&
           m_TimeHiAndVersion == other.m_TimeHiAndVersion &&
           m_ClockSeqHiAndReserved == other.m_ClockSeqHiAndReserved &&
           m_ClockSeqLow == other.m_ClockSeqLow &&
           std::memcmp(m_Node, other.m_Node, sizeof(m_Node)) == 0;
}

Bytes& operator<<(Bytes& text, const Uuid& uuid) {
    char rendered[kTextLength + 1];
    render(uuid, rendered);
    text.Append(rendered, kTextLength);
    return text;
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Uuid& uuid) {
    char rendered[kTextLength + 1];
    render(uuid, rendered);
    return line.append(rendered, kTextLength);
}

}  // namespace Crypto
}  // namespace Ovra
