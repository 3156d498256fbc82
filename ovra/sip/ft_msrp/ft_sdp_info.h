#pragma once

// The RFC 5547 attributes of a file-transfer media line: the file selector,
// the transfer id and the disposition, read into and written from a file
// descriptor.

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Filetransfers {
class DescriptorPtr;
}
namespace Sdp {
namespace Types {
class Media;
}
}  // namespace Sdp

namespace Sip {
namespace Msrp {

// Appends "file-selector", "file-transfer-id" and, for a file to render,
// "file-disposition:render" to the media's attributes. The selector always
// carries all four items, unknown values included.
void setInfo(const Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr>& descriptor,
             Sdp::Types::Media& media);

// A new descriptor from a "message" media line's own attributes; empty for
// another media type or a selector that does not parse.
Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr> getInfo(const Sdp::Types::Media& media);

// Reads a "file-selector" value into the descriptor in one pass and stops
// at the first byte it refuses (false); what it stored before stays.
bool parse_file_selector(const Bytes& value,
                         const Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr>& descriptor);

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
