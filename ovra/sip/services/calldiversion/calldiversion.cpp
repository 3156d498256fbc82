#include "ovra/sip/services/calldiversion/calldiversion.h"

#include "ovra/core/log.h"
#include "ovra/sip/params.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nist.h"

OVRA_LOG_SOURCE("ovra/sip/services/calldiversion/calldiversion")

namespace Ovra {
namespace Sip {
namespace Service {

namespace {

// The parameter name as written, escapes included; only letter case is
// ignored.
const Bytes kMmtelMarker("urn%3Aurn-xxx%3A3gpp-service.ims.icsi.mmtel");

}  // namespace

CallDiversionInfoPtr::CallDiversionInfoPtr() = default;
CallDiversionInfoPtr::~CallDiversionInfoPtr() = default;

bool CallDiversionInfoPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    if (!m_Stack.isNull())
        Events::Connect(m_Stack->newRequest, this, &CallDiversionInfoPtr::newNIST);
    return true;
}

void CallDiversionInfoPtr::newNIST(SmartPtr<Transactions::NistPtr> transaction) {
    // A request an earlier listener took is not ours to answer again.
    if (transaction.isNull() || transaction->m_Handled) return;
    const SmartPtr<RequestPtr>& request = transaction->m_Request;
    if (request.isNull() || request->getMethod() != "MESSAGE") return;
    OVRA_INFO << "Messenger looking at incoming message";
    for (const ParamHeader& header : request->getAcceptContact()) {
        if (!header.Params().containsKey(kMmtelMarker)) continue;
        OVRA_INFO << "Call Diversion notification received";
        sigDiversionNotification(Events::CallQueued);
        transaction->m_Handled = true;
        SmartPtr<ResponsePtr> response = request->generateResponse();
        if (!response->getTo().isNull()) response->getTo()->generateTag();
        response->setStatusCode(200);
        response->setReasonPhrase(Bytes("OK"));
        transaction->sendResponse(response);
        return;
    }
    OVRA_INFO << "Message rejected";
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
