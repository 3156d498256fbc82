// parse_file_selector on arbitrary bytes: true or false, never a crash; and
// a selector that filled every field is written again by setInfo and read
// back by getInfo to the same fields.
#include <cstddef>
#include <cstdint>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/ft_msrp/ft_sdp_info.h"

using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes value =
        Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    SmartPtr<DescriptorPtr> d(new DescriptorPtr);
    if (!Ovra::Sip::Msrp::parse_file_selector(value, d)) return 0;
    if (d->name.isNull() || d->type.isNull() || d->hash.isNull() || d->size <= 0) return 0;

    Ovra::Sdp::Types::Media media;
    media.setType("message");
    Ovra::Sip::Msrp::setInfo(d, media);
    const SmartPtr<DescriptorPtr> back = Ovra::Sip::Msrp::getInfo(media);
    if (back.isNull()) __builtin_trap();
    if (back->name != d->name || back->type != d->type || back->hash != d->hash ||
        back->size != d->size)
        __builtin_trap();
    return 0;
}
