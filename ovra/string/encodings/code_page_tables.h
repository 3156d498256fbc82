#pragma once

#include <cstddef>
#include <cstdint>

namespace Ovra {
namespace Strings {
namespace Encodings {

// The character a byte decodes to when a page has none for it.
constexpr uint16_t kNoCharacter = 0xFFFF;

struct CodePageReverseEntry {
    uint16_t unit;
    uint8_t byte;
};

// One single-byte code page: the UTF-16 unit of every byte, and the reverse
// map of its units above 0x7F sorted by unit for binary search.
struct CodePageTable {
    int id;
    const char* name;
    uint16_t forward[256];
    const CodePageReverseEntry* reverse;
    size_t reverseCount;
};

// The 41 generated pages, in ascending id order.
const CodePageTable* codePageTables(size_t* count);

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra
