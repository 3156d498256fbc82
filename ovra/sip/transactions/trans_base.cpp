/*
 * Supplies what the transactions share: the bound stack, default handlers that do nothing, default
 * matches that refuse, and helpers for log text, response matching and timers. A derived class
 * binds its stack through Initialize, once, and overrides the handlers and matches for the
 * messages it takes.
 */
#include "ovra/sip/transactions/trans_base.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sdp_key_masking.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_base")

namespace Ovra {
namespace Sip {
namespace Transactions {

BasePtr::BasePtr() { OVRA_TRACE << ""; }

BasePtr::~BasePtr() { OVRA_TRACE << ""; }

bool BasePtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_ASSERT(m_Stack.isNull(), "Double initialize");
    m_Stack = stack;
    return !m_Stack.isNull();
}

void BasePtr::receivedRequest(const SmartPtr<RequestPtr>&) {}

void BasePtr::receivedResponse(const SmartPtr<ResponsePtr>&) {}

bool BasePtr::matchesRequest(const SmartPtr<RequestPtr>&) const { return false; }

bool BasePtr::matchesResponse(const SmartPtr<ResponsePtr>&) const { return false; }

Bytes BasePtr::identify(const char* title, const SmartPtr<RequestPtr>& request,
                       const Bytes& state) {
    // A transaction may have let its request go by the time it is described.
    if (request.isNull()) return Bytes("No request to identify");
    Bytes text(title);
    text << "\nMethod: " << request->getMethod() << "\nCallId: " << request->getCallId()
         << "\nCSeq: " << request->getCSeq() << "\nState: " << state
         << "\nBody: " << maskSdpKeys(request->getBody());  // goes into error lines
    return text;
}

bool BasePtr::responseMatches(const SmartPtr<RequestPtr>& request,
                              const SmartPtr<ResponsePtr>& response) {
    if (request.isNull() || response.isNull() || response->getVias().isEmpty() ||
        request->getVias().isEmpty())
        return false;
    // The method is compared too, since a CANCEL carries the branch and CSeq number of the request
    // it cancels.
    return (*response->getVias().begin())->Branch() == (*request->getVias().begin())->Branch() &&
           response->getCSeq() == request->getCSeq() && response->getMethod() == request->getMethod();
}

void BasePtr::restart(Events::Timer& timer, unsigned int ms) {
    // Start refuses a running timer, so without the stop the old deadline would stand.
    timer.Stop(true);
    timer.SetTimeout(ms);
    timer.Start();
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
