#include "ovra/core/logger/memory_dump.h"

#include "ovra/core/logger/logger.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Core {
namespace Logging {

char Printable(unsigned char c) {
    return (c >= 32 && c <= 126) ? static_cast<char>(c) : '.';
}

MemoryDump& operator<<(Logger& line, MemoryDump& dump) {
    dump.m_Line = &line;
    return dump;
}

Logger& MemoryDump::operator<<(const Ovra::Bytes& bytes) {
    const unsigned long length = bytes.Length();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.Ptr());
    Ovra::Bytes::Formatter hex;
    Ovra::Bytes text;
    text.Preallocate(64 + (length + 15) / 16 * 72);
    text << "Memory dump at " << static_cast<const void*>(data) << " of length " << length
         << ":\n\n";
    for (unsigned long row = 0; row < length; row += 16) {
        text << " (0x" << hex.setOptions(16, 4, '0') << static_cast<unsigned int>(row & 0xffff)
             << "): ";
        for (unsigned long i = row; i < row + 16; ++i) {
            if (i < length)
                text << hex.setOptions(16, 2, '0') << data[i] << ' ';
            else
                text << "   ";
        }
        text << ' ';
        for (unsigned long i = row; i < row + 16; ++i)
            text << (i < length ? Printable(data[i]) : ' ');
        text << '\n';
    }
    if (m_Line) return *m_Line << text;
    // An unbound dump has no line; what follows it lands in a line that is
    // never written.
    static Logger unbound(nullptr, 0, nullptr, LevelTrace, false);
    return unbound;
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
