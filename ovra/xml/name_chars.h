#pragma once

#include <cstdint>

namespace Ovra {
namespace Xml {

// The parser's name rule, shared with the writer: a name begins with an
// ASCII letter, "_" or ":" and goes on with ASCII letters and digits, ".",
// "-", "_", ":" and the combining characters and extenders of XML 1.0.
bool isNameStartCode(uint32_t c);
bool isNameCode(uint32_t c);

}  // namespace Xml
}  // namespace Ovra
