// parseUri on arbitrary bytes: it answers null or a URI without headers that
// only the caller holds, never crashes, and writing the URI is sound.
#include <cstddef>
#include <cstdint>

#include "ovra/sip/uriparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data),
                                               static_cast<int>(size));
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> uri = Ovra::Sip::parseUri(text);
    if (uri.isNull()) return 0;
    if (uri->ReferenceCount() != 1 || uri->Headers().Count() != 0) __builtin_trap();
    uri->toString(true);
    uri->toMaskedString(true);
    return 0;
}
