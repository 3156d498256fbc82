#pragma once

namespace Ovra {
class Bytes;
namespace Core {
namespace Logging {

class Logger;

// Writes byte strings into a log line as a hexadecimal dump, 16 bytes a row
// with their printable characters beside them:
//   OVRA_DEBUG << dump << bytes;
class MemoryDump {
public:
    MemoryDump() : m_Line(nullptr) {}
    // There are no options; kept so a dump reads like the other formatters.
    MemoryDump& setOptions() { return *this; }
    Logger& operator<<(const Ovra::Bytes& bytes);

private:
    friend MemoryDump& operator<<(Logger& line, MemoryDump& dump);
    Logger* m_Line;
};

MemoryDump& operator<<(Logger& line, MemoryDump& dump);

// The byte itself when it is printable ASCII, else '.'.
char Printable(unsigned char c);

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
