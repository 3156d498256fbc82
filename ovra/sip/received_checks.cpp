#include "ovra/sip/received_checks.h"

#include "ovra/core/log.h"
#include "ovra/net/qt/address.h"
#include "ovra/sip/sipmes.h"

OVRA_LOG_SOURCE("ovra/sip/received_checks")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

void stampSource(Headers::ViaPtr& via, const Net::Address& source) {
    via.Params().Set(Bytes("received"), source.IP(), false);
    Bytes port;
    port << source.getPort();
    via.Params().Set(Bytes("rport"), port, false);
}

Bytes receivedFrom(const RequestPtr& request) {
    const ViaList& vias = request.getVias();
    if (vias.isEmpty() || (*vias.begin()).isNull()) return Bytes();
    return (*vias.begin())->Params().Get(Bytes("received")).Value();
}

SmartPtr<ResponsePtr> viaMismatchAnswer(const SmartPtr<RequestPtr>& request, const Bytes& error) {
    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(480);
    if (!response->getTo().isNull()) response->getTo()->generateTag();
    response->setReasonPhrase(Bytes("Via protocol mismatch"));
    response->addCustomHeader(Bytes("X-Error"), error);
    return response;
}

bool hasExactlyOneVia(const ResponsePtr& response, const char* ending) {
    const unsigned int vias = response.getVias().Count();
    if (vias == 1) return true;
    OVRA_ERROR << "Response should contain exactly 1 Via, but " << vias << " found, dropping response"
               << ending;
    return false;
}

}  // namespace Sip
}  // namespace Ovra
