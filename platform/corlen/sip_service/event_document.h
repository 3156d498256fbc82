#pragma once

#include <string>

#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Corlen {
namespace SipService {

// Small readers shared by the event packages' XML documents.
namespace EventDocument {

inline std::string text(const Ovra::Bytes& bytes) {
    return bytes.isEmpty() ? std::string() : std::string(bytes.Ptr(), bytes.Length());
}

inline std::string attribute(const Ovra::Xml::Element& element, const char* name) {
    const Ovra::Xml::Attribute found = element.getAttribute(Ovra::Bytes(name), Ovra::Bytes());
    return found.isNull() ? std::string() : text(found.Value());
}

inline std::string trimmed(const Ovra::Bytes& bytes) {
    Ovra::Bytes copy = bytes;
    copy.trimWhiteSpace();
    return text(copy);
}

// A document's version attribute, -1 when it is missing or no number.
long long version(const Ovra::Xml::Element& root);

}  // namespace EventDocument
}  // namespace SipService
}  // namespace Corlen
