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

// The "received" IP of the request's top Via; empty without one.
Bytes receivedFrom(const RequestPtr& request);

}  // namespace Sip
}  // namespace Ovra
