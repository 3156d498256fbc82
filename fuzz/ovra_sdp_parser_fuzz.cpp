// The SDP parser on arbitrary bytes: it answers null or a description only the
// caller holds, never crashes, and a written description that parses again
// is written again byte for byte (the first writing normalises line ends,
// numbers and types). The value of every a= line then goes through the
// rtpmap, fmtp and crypto readers, whose complete values render to text
// that reads back to the same object, and each audio and video line through
// the media view.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ovra/sdp/a_crypto.h"
#include "ovra/sdp/a_rtpmap.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sdp/sdp_types.h"

namespace {

using namespace Ovra::Sdp;

template <class Value>
void readsBackWhatItRenders(const Ovra::Bytes& text, Value fresh) {
    if (!fresh.parse(text)) return;
    const Ovra::Bytes rendered = fresh.Render();
    if (rendered.isEmpty()) return;
    const Value again(rendered);
    if (!(again.Render() == rendered)) __builtin_trap();
}

void readAttributes(const Ovra::Container::List<Types::Attribute>& attributes) {
    for (const Types::Attribute& attribute : attributes) {
        readsBackWhatItRenders(attribute.Value(), Attributes::rtpmap(-1));
        readsBackWhatItRenders(attribute.Value(), Attributes::fmtp(-1));
        readsBackWhatItRenders(attribute.Value(), Attributes::crypto());
    }
}

void readMediaView(const MessageSmartPtr& description, Types::AV kind) {
    const int lines = static_cast<int>(description->Medias().Count());
    for (int index = -1; index < lines; ++index) {
        const Helpers::AVMedia view(description, kind, index);
        for (unsigned char i = 0; i < view.Codecs(); ++i) view.getCodec(i);
        signed char rate = 0;
        view.getFramerate(rate);
        Attributes::crypto keying;
        view.getCrypto(keying);
        view.getDirection();
        if (!(view == view)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data),
                                               static_cast<int>(size));
    std::unique_ptr<MessagePtr> parsed(MessagePtr::Parse(text));
    if (!parsed) return 0;
    if (parsed->ReferenceCount() != 0) __builtin_trap();
    const Ovra::Bytes written = parsed->toString();
    std::unique_ptr<MessagePtr> again(MessagePtr::Parse(written));
    if (again && !(again->toString() == written)) __builtin_trap();
    readAttributes(parsed->Attributes());
    for (const Types::Media& media : parsed->Medias()) {
        if (!(media == media)) __builtin_trap();
        media.getDirection();
        media.updateRequired();
        readAttributes(media.Attributes());
    }

    const MessageSmartPtr shared(parsed.release());
    readMediaView(shared, Types::AV_Audio);
    readMediaView(shared, Types::AV_Video);
    return 0;
}
