#pragma once

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class Address;
}

namespace Sip {

class RequestPtr;
class ResponsePtr;
namespace Headers {
class ViaPtr;
}

// What every transport does with what it receives, shared by datagrams and
// streams.

// "received" and "rport" of the real source, replacing what is there: the
// responses go back exactly there.
void stampSource(Headers::ViaPtr& via, const Net::Address& source);

// The 480 "Via protocol mismatch" answer to request, with a new To tag and
// the X-Error text.
Core::Refcounting::SmartPtr<ResponsePtr> viaMismatchAnswer(
    const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& error);

// A response must carry exactly one Via; otherwise it is logged (the line
// ending with ending) and false.
bool hasExactlyOneVia(const ResponsePtr& response, const char* ending);

// A method of RFC 3261 or of an extension the stack speaks (case-sensitive).
bool isKnownMethod(const Bytes& method);

// The answer to a request the parser noted as not valid, given before any
// transaction sees it: 501 for a method the stack does not know, 505 for
// another SIP version, else 400 with the note as its reason. Null without a
// note, and for an ACK, which is never answered.
Core::Refcounting::SmartPtr<ResponsePtr> refusal(
    const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& note);

// The "received" IP of the request's top Via; empty without one.
Bytes receivedFrom(const RequestPtr& request);

}  // namespace Sip
}  // namespace Ovra
