#include "ovra/sip/ack.h"

#include "ovra/sip/sipmes.h"

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

SmartPtr<RequestPtr> generateAck(const RequestPtr& invite, const ResponsePtr& response,
                                 const Bytes& userAgent) {
    SmartPtr<RequestPtr> ack(new RequestPtr);
    ack->setMethod(Bytes("ACK"));
    ack->setCallId(invite.getCallId());
    ack->setCSeq(invite.getCSeq());
    ack->setTo(response.getTo());
    ack->setFrom(invite.getFrom());
    ack->setRequestUri(invite.getUri());
    if (!invite.getVias().isEmpty()) ack->AppendVia(*invite.getVias().begin());
    ack->setRoutes(invite.getRoutes());
    ack->setUserAgent(userAgent);
    ack->cloneAuthenticationResponses(SmartPtr<RequestPtr>(const_cast<RequestPtr*>(&invite)));
    return ack;
}

}  // namespace Sip
}  // namespace Ovra
