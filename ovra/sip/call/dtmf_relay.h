#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Call {

// The "application/dtmf-relay" body of an INFO that carries one tone, for
// a peer that negotiated no telephone events. Tones are numbered as RFC
// 4733 events: 0-9 the digits, 10 "*", 11 "#", 12-15 "A"-"D".
namespace DtmfRelay {

extern const char kContentType[];
// The plainer "application/dtmf" body some peers send: the tone alone.
extern const char kPlainContentType[];

// "Signal=5\r\nDuration=160\r\n"; null for a number that is no tone.
Bytes write(int tone, int durationMs);
// The tone of a body's Signal line (its value as a character, or "10" and
// "11" as some peers write "*" and "#"); -1 when the body names none.
int read(const Bytes& body);
// The tone of an "application/dtmf" body ("5", "#", or "10" and "11"),
// blanks and line ends around it allowed; -1 for anything else.
int readPlain(const Bytes& body);

}  // namespace DtmfRelay
}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
