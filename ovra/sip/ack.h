#pragma once

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;

// The ACK of an INVITE that got a 300-699 response: Call-ID, CSeq number,
// From and Request-URI of the INVITE, the response's To (with the peer's
// tag), the INVITE's top Via as its only Via, the INVITE's Route list, the
// user agent, and the INVITE's Authorization and Proxy-Authorization values.
Core::Refcounting::SmartPtr<RequestPtr> generateAck(const RequestPtr& invite,
                                                    const ResponsePtr& response,
                                                    const Bytes& userAgent);

}  // namespace Sip
}  // namespace Ovra
