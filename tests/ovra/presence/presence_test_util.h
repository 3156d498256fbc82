#pragma once

#include <string>

#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Ovra {
namespace Test {

// A file of this folder's data directory, as text.
std::string readPresenceData(const std::string& name);
// The root of a document, parsed as UTF-8; null on failure.
Xml::Element parseXml(const std::string& text);
inline Xml::Element loadPresenceData(const std::string& name) {
    return parseXml(readPresenceData(name));
}

inline std::string str(const Bytes& b) {
    return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length());
}

// The local names of the element's children, in order, joined by blanks.
std::string childNames(const Xml::Element& element);

// Runs xmllint --nonet against the PIDF schema of the data directory;
// returns its exit status and fills its output.
int validatePidf(const std::string& document, std::string& output);

}  // namespace Test
}  // namespace Ovra
