#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"

namespace Ovra {
namespace Sip {
namespace Utils {

// What the dialog usages share in sending and answering: a request in a
// client transaction of its own whose failed and finalResponse reach the
// usage, and a response through a server transaction.

// The transaction that took the request, null when it could not be
// initialised or its first transmission was refused. With auth, the
// request carries credentials.
template <class Usage>
Core::Refcounting::SmartPtr<Transactions::NictPtr> sendInTransaction(
    Usage* usage, const Core::Refcounting::SmartPtr<StackPtr>& stack,
    Core::Refcounting::SmartPtr<RequestPtr> request, Authentication* auth,
    void (Usage::*onFailed)(Core::Refcounting::SmartPtr<Transactions::NictPtr>),
    void (Usage::*onFinal)(Core::Refcounting::SmartPtr<Transactions::NictPtr>,
                           Core::Refcounting::SmartPtr<ResponsePtr>)) {
    Core::Refcounting::SmartPtr<Transactions::NictPtr> nict(new Transactions::NictPtr);
    if (!nict->Initialize(stack)) return Core::Refcounting::SmartPtr<Transactions::NictPtr>();
    Events::Connect(nict->failed, usage, onFailed);
    Events::Connect(nict->finalResponse, usage, onFinal);
    if (auth) auth->decorateRequest(request);
    if (!nict->sendRequest(request)) return Core::Refcounting::SmartPtr<Transactions::NictPtr>();
    return nict;
}

// Answers the transaction's request with the code and reason.
inline bool answerRequest(const Core::Refcounting::SmartPtr<Transactions::NistPtr>& nist,
                          unsigned short code, const char* reason) {
    Core::Refcounting::SmartPtr<ResponsePtr> response = nist->m_Request->generateResponse();
    response->setStatusCode(code);
    response->setReasonPhrase(Bytes(reason));
    return nist->sendResponse(response);
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
