#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class UriPtr;

// The resource-list body (with copy control "to" on every entry) of a REFER
// to several targets and of the opening of a group chat. A non-empty method
// is added to each URI as its "method" parameter, except INVITE to a tel URI.
// The caller's URIs are not changed; null ones are skipped.
Bytes generateConferenceResourceListXml(
    const Container::List<Core::Refcounting::SmartPtr<UriPtr>>& uris, const Bytes& method);

}  // namespace Sip
}  // namespace Ovra
