// One UDP datagram through the parser's datagram framing, and the same bytes
// through the log masking of raw text: no crash, at most one message per
// datagram, and masking that never changes the text's length or any byte
// but a key's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sdp_key_masking.h"
#include "ovra/sip/sipmes.h"

namespace {

using Ovra::Core::Refcounting::SmartPtr;

class Count : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr>) { ++messages; }
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr>) { ++messages; }
    void onBadRequest(SmartPtr<Ovra::Sip::RequestPtr>, Ovra::Bytes) { ++messages; }
    void onBadResponse(SmartPtr<Ovra::Sip::ResponsePtr>, Ovra::Bytes) { ++messages; }
    int messages = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text =
        Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));

    Ovra::Sip::Parser parser;
    Count count;
    Connect(parser.requestParsed, &count, &Count::onRequest);
    Connect(parser.responseParsed, &count, &Count::onResponse);
    Connect(parser.requestNotValid, &count, &Count::onBadRequest);
    Connect(parser.responseNotValid, &count, &Count::onBadResponse);
    const bool ok = parser.ConsumeDatagram(text);
    if (count.messages > 1 || (!ok && count.messages != 0)) std::abort();

    const Ovra::Bytes masked = Ovra::Sip::maskSdpKeys(text);
    if (masked.Length() != text.Length()) std::abort();
    for (unsigned long i = 0; i < text.Length(); ++i)
        if (masked.Ptr()[i] != text.Ptr()[i] && masked.Ptr()[i] != '*') std::abort();
    return 0;
}
