#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {

// Random RFC 4975 identifiers, each drawn from the kernel's generator.
// A Message-ID: 21 to 32 characters, starting with a letter or digit.
Bytes generateMessageId();
// A transaction identifier, by the same rule as the Message-ID.
Bytes generateTransactionId();
// The session-id of a local MSRP URI: 20 to 31 characters.
Bytes generateUriId();

}  // namespace Msrp
}  // namespace Ovra
