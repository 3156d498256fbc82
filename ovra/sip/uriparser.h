#pragma once

// uriheader.h carries the ordering of URI smart pointers, which every user of
// the result must see.
#include "ovra/sip/uriheader.h"

namespace Ovra {
namespace Sip {

// One sip, sips or tel URI, bare or as a name-addr (display name and angle
// brackets), read as a whole. Returns null for empty text (silently) and for
// text that is not exactly one such URI (with a warning, password masked).
// The result is new and referenced by the caller alone; it never has URI
// headers.
Core::Refcounting::SmartPtr<UriPtr> parseUri(const Bytes& text);

}  // namespace Sip
}  // namespace Ovra
