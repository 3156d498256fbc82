// Feeds arbitrary bytes to the XML parser, as UTF-8, as a single-byte code
// page and through the declaration's own encoding; whatever it returns is
// written back out, which must not fail either.
#include <cstddef>
#include <cstdint>

#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "ovra/xml/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace Enc = Ovra::Strings::Encodings;
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Ovra::Xml::Parser parser;
    Ovra::Xml::Writer writer;
    for (int pass = 0; pass < 3; ++pass) {
        Ovra::Xml::Element root = pass == 0   ? parser.parse(text, Enc::Utf8)
                                  : pass == 1 ? parser.parse(text, Enc::Windows1252)
                                              : parser.parseDetectEncoding(text, Enc::Utf8);
        if (root.isNull()) continue;
        const Ovra::Bytes out = writer.write(root);
        // What we write, we read back.
        if (!out.isEmpty() && parser.parse(out, Enc::Utf8).isNull()) __builtin_trap();
    }
    return 0;
}
