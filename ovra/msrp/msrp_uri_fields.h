#pragma once

#include <cstddef>

namespace Ovra {
namespace Msrp {

class UriPtr;

namespace Detail {

// How the MSRP URI grammar reads a whole text.
enum class UriText { Valid, Invalid, Incomplete };
UriText recogniseUri(const char* text, size_t length);

// Fills the URI's fields from text that the MSRP URI grammar accepted as a
// whole. Where a registered name could run into the transport, the host is
// the shortest one that leaves a valid transport and parameters.
void readUriFields(const char* text, size_t length, UriPtr& uri);

}  // namespace Detail
}  // namespace Msrp
}  // namespace Ovra
