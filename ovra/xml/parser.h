#pragma once

#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Ovra {

namespace Strings {
namespace Encodings {
using Encoding = int;  // an encoding id; see string/encodings/encodings.h
}
}  // namespace Strings

namespace Xml {

// Reads one XML document into an element tree with every prefix resolved.
// Failures give the null element (parse errors also log a line). Nesting is
// counted, never recursed into, and capped at kMaxDepth elements.
class Parser {
public:
    static constexpr int kMaxDepth = 1000;

    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    Element parse(const Bytes& text, Strings::Encodings::Encoding encoding);
    // Parses with the encoding the declaration names; encoding is the fallback.
    Element parseDetectEncoding(const Bytes& text, Strings::Encodings::Encoding encoding);
    Element parseFromFile(const Bytes& path);

    // Cuts a qualified name at its first ':'; a leading ':' is part of the
    // local name.
    static void split(const Bytes& name, Bytes& prefix, Bytes& local);

private:
    struct Machine;

    Bytes decode_reference(const Bytes& reference);
};

}  // namespace Xml
}  // namespace Ovra
