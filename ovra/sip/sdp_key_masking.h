#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

// The text with every SDP media key replaced by asterisks of the same
// length, for log lines: each key after "inline:" on an "a=crypto:" line
// (up to "|", ";", a blank or the line end) and the rest of a "k=clear:" or
// "k=base64:" line. Lines are found anywhere in the text, so every part of a
// multipart body is covered. Text without such a line comes back unchanged.
Bytes maskSdpKeys(const Bytes& text);

}  // namespace Sip
}  // namespace Ovra
