#pragma once

// The walk over candidate URIs that names a remote party, shared by the
// session manager and the caller; each keeps its own rules of which source
// counts and which name a candidate gives.

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace DisplayName {

using UriRef = Core::Refcounting::SmartPtr<UriPtr>;
using UriList = Container::List<UriRef>;

// "sip" or "sips" in SIP mode, "tel" otherwise; exact bytes.
bool hasScheme(const UriPtr& uri, bool sip);

// The URIs of the headers in order, headers without one left out.
UriList headerUris(const Container::List<Core::Refcounting::SmartPtr<UriHeaderPtr>>& headers);
// The texts that parse as URIs, in order.
UriList parsedUris(const Container::List<Bytes>& texts);

// The first candidate of the scheme, null entries passed over; examined
// sees every candidate looked at, the match included. Null when none.
template <class Examined>
UriRef firstOfScheme(const UriList& candidates, bool sip, Examined&& examined) {
    for (const UriRef& candidate : candidates) {
        if (candidate.isNull()) continue;
        examined(*candidate.Raw());
        if (hasScheme(*candidate.Raw(), sip)) return candidate;
    }
    return UriRef();
}

}  // namespace DisplayName
}  // namespace Sip
}  // namespace Ovra
