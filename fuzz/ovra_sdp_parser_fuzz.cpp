// The SDP parser on arbitrary bytes: it answers null or a description only the
// caller holds, never crashes, and a written description that parses again
// is written again byte for byte (the first writing normalises line ends,
// numbers and types).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ovra/sdp/sdp_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data),
                                               static_cast<int>(size));
    std::unique_ptr<Ovra::Sdp::MessagePtr> parsed(Ovra::Sdp::MessagePtr::Parse(text));
    if (!parsed) return 0;
    if (parsed->ReferenceCount() != 0) __builtin_trap();
    const Ovra::Bytes written = parsed->toString();
    std::unique_ptr<Ovra::Sdp::MessagePtr> again(Ovra::Sdp::MessagePtr::Parse(written));
    if (again && !(again->toString() == written)) __builtin_trap();
    for (const Ovra::Sdp::Types::Media& media : parsed->Medias()) {
        if (!(media == media)) __builtin_trap();
        media.getDirection();
        media.updateRequired();
    }
    return 0;
}
