// The SIP message parser on any input, fed whole and then in chunks whose
// sizes come from the input itself: no crash, no read outside the buffer, and
// the same verdict either way. Also one name-addr read by parseUriHeader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sipmes.h"

namespace {

class Count : public Ovra::Events::Object {
public:
    void onRequest(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::RequestPtr>) { ++messages; }
    void onResponse(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::ResponsePtr>) { ++messages; }
    int messages = 0;
};

int parse(const Ovra::Bytes& text, size_t chunk, bool* ok) {
    Ovra::Sip::Parser parser;
    Count count;
    Connect(parser.requestParsed, &count, &Count::onRequest);
    Connect(parser.responseParsed, &count, &Count::onResponse);
    *ok = true;
    for (size_t at = 0; at < text.Length() && *ok; at += chunk) {
        const size_t n = text.Length() - at < chunk ? text.Length() - at : chunk;
        *ok = parser.Consume(text.subString(at, static_cast<int>(n)));
    }
    return count.messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data + 1),
                                               static_cast<int>(size - 1));
    bool wholeOk = false;
    bool splitOk = false;
    const int whole = parse(text, text.Length() + 1, &wholeOk);
    const int split = parse(text, 1 + data[0] % 17, &splitOk);
    if (whole != split || wholeOk != splitOk) std::abort();
    Ovra::Sip::parseUriHeader(text);
    return 0;
}
