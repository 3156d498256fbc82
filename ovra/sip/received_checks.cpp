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

bool isKnownMethod(const Bytes& method) {
    static const char* const kMethods[] = {"INVITE", "ACK",   "BYE",       "CANCEL", "OPTIONS",
                                           "REGISTER", "PRACK", "UPDATE", "SUBSCRIBE", "NOTIFY",
                                           "REFER", "MESSAGE", "INFO", "PUBLISH"};
    for (const char* known : kMethods)
        if (method == known) return true;
    return false;
}

namespace {

SmartPtr<ResponsePtr> answer(const SmartPtr<RequestPtr>& request, unsigned short status,
                             const Bytes& reason) {
    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(status);
    if (!response->getTo().isNull() && response->getTo()->Tag().isEmpty())
        response->getTo()->generateTag();
    response->setReasonPhrase(reason);
    return response;
}

}  // namespace

SmartPtr<ResponsePtr> refusal(const SmartPtr<RequestPtr>& request, const Bytes& note) {
    if (request.isNull() || note.isEmpty() || request->getMethod() == "ACK")
        return SmartPtr<ResponsePtr>();
    OVRA_ERROR << "Refusing a request: " << note;
    if (!isKnownMethod(request->getMethod())) return answer(request, 501, Bytes("Not Implemented"));
    if (note == "Unsupported SIP version") return answer(request, 505, Bytes("Version Not Supported"));
    return answer(request, 400, note);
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
