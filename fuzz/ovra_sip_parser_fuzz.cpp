// The SIP message parser on any input, fed whole and then in chunks whose
// sizes come from the input itself: no crash, no read outside the buffer, and
// the same verdict and the same messages (as the writer writes them, or the
// note of one not valid) either way. Also one name-addr read by parseUriHeader, and the Refer-To target of
// every request read as a REFER of a call would be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"

namespace {

using Ovra::Core::Refcounting::SmartPtr;

class Collect : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr> r) {
        messages.push_back(Ovra::Sip::Writer(r).write(false));
        const auto reading = Ovra::Sip::Dialogs::IncomingReferPtr::read(r);
        // A target, or a refusal: never both, never neither.
        if (reading.target.isNull() == (reading.status == 0)) std::abort();
    }
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr> r) { messages.push_back(Ovra::Sip::Writer(r).write(false)); }
    // A message reported not valid counts by its note.
    void onBadRequest(SmartPtr<Ovra::Sip::RequestPtr>, Ovra::Bytes note) { messages.push_back(note); }
    void onBadResponse(SmartPtr<Ovra::Sip::ResponsePtr>, Ovra::Bytes note) { messages.push_back(note); }
    std::vector<Ovra::Bytes> messages;
};

std::vector<Ovra::Bytes> parse(const Ovra::Bytes& text, size_t chunk, bool* ok) {
    Ovra::Sip::Parser parser;
    Collect collect;
    Connect(parser.requestParsed, &collect, &Collect::onRequest);
    Connect(parser.responseParsed, &collect, &Collect::onResponse);
    Connect(parser.requestNotValid, &collect, &Collect::onBadRequest);
    Connect(parser.responseNotValid, &collect, &Collect::onBadResponse);
    *ok = true;
    for (size_t at = 0; at < text.Length() && *ok; at += chunk) {
        const size_t n = text.Length() - at < chunk ? text.Length() - at : chunk;
        *ok = parser.Consume(text.subString(at, static_cast<int>(n)));
    }
    return collect.messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data + 1),
                                               static_cast<int>(size - 1));
    bool wholeOk = false;
    bool splitOk = false;
    const std::vector<Ovra::Bytes> whole = parse(text, text.Length() + 1, &wholeOk);
    const std::vector<Ovra::Bytes> split = parse(text, 1 + data[0] % 17, &splitOk);
    if (whole != split || wholeOk != splitOk) std::abort();
    Ovra::Sip::parseUriHeader(text);
    return 0;
}
