// parseUri on arbitrary bytes: null or a URI, never a crash; and what it
// accepts renders to text that parses again to an equal URI.
#include <cstddef>
#include <cstdint>

#include "ovra/msrp/msrp_uri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text =
        Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Msrp::UriPtr> uri = Ovra::Msrp::parseUri(text);
    if (uri.isNull()) return 0;
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Msrp::UriPtr> again =
        Ovra::Msrp::parseUri(uri->Render());
    if (again.isNull() || !(*again.Raw() == *uri.Raw())) __builtin_trap();
    if (again->username != uri->username && !(again->username.isEmpty() && uri->username.isEmpty()))
        __builtin_trap();
    return 0;
}
