#include "ovra/sip/managed_nict.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nict.h"

OVRA_LOG_SOURCE("ovra/sip/managed_nict")

namespace Ovra {
namespace Sip {

using Transactions::NictPtr;

namespace {

using Core::Refcounting::SmartPtr;

void addBranchedVia(const SmartPtr<RequestPtr>& request) {
    SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
    via->generateBranch();
    request->AppendVia(via);
}

}  // namespace

ManagedNICTPtr::ManagedNICTPtr() = default;
ManagedNICTPtr::~ManagedNICTPtr() = default;

SmartPtr<RequestPtr> ManagedNICTPtr::Initialize(const SmartPtr<StackPtr>& stack,
                                                const Bytes& method) {
    m_Stack = stack;
    m_Request = SmartPtr<RequestPtr>(new RequestPtr);
    m_Request->setMethod(method);
    if (!newTransaction()) {
        m_Nict = nullptr;
        return SmartPtr<RequestPtr>();
    }
    m_Auth.Initialize(m_Stack);
    m_Request->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    return m_Request;
}

bool ManagedNICTPtr::newTransaction() {
    m_Nict = SmartPtr<NictPtr>(new NictPtr);
    return m_Nict->Initialize(m_Stack);
}

void ManagedNICTPtr::nextAttempt() {
    m_Request = SmartPtr<RequestPtr>(m_Request->Clone());
    m_Request->ResetVias();
    m_Request->setCSeq(m_Request->getCSeq() + 1);
}

bool ManagedNICTPtr::Start() {
    if (m_Nict.isNull() || m_Request.isNull()) return false;
    if (m_Request->getVias().isEmpty()) addBranchedVia(m_Request);
    m_Auth.decorateRequest(m_Request);
    Events::Connect(m_Nict->failed, this, &ManagedNICTPtr::cbFailed);
    Events::Connect(m_Nict->provisionalResponse, this, &ManagedNICTPtr::cbProvisional);
    Events::Connect(m_Nict->finalResponse, this, &ManagedNICTPtr::cbFinal);
    Events::Connect(m_Nict->terminated, this, &ManagedNICTPtr::cbTerminated);
    return m_Nict->sendRequest(m_Request);
}

void ManagedNICTPtr::cbTerminated(SmartPtr<Transactions::BasePtr> transaction) {
    if (m_Nict.isNull() || transaction.Raw() != m_Nict.Raw()) return;
    m_Nict = nullptr;
    failed(SmartPtr<ManagedNICTPtr>(this), Events::CallQueued);
}

void ManagedNICTPtr::cbProvisional(SmartPtr<NictPtr>, SmartPtr<ResponsePtr> response) {
    provisionalResponse(SmartPtr<ManagedNICTPtr>(this), response, Events::CallQueued);
}

void ManagedNICTPtr::cbFailed(SmartPtr<NictPtr>) {
    failed(SmartPtr<ManagedNICTPtr>(this), Events::CallQueued);
    m_Nict = nullptr;
}

void ManagedNICTPtr::cbFinal(SmartPtr<NictPtr>, SmartPtr<ResponsePtr> response) {
    // A slot may drop the user's last reference; this handling runs to its end.
    SmartPtr<ManagedNICTPtr> self(this);
    if (!m_Auth.consumeResponse(response)) {
        finalResponse(self, response, Events::CallDirect);
        m_Nict = nullptr;
        return;
    }
    const unsigned short code = response->StatusCode();
    if (code == 401 || code == 407) {
        nextAttempt();
        if (newTransaction() && Start()) return;
        OVRA_ERROR << "Unable to start transaction";
        m_Nict = nullptr;
        failed(self, Events::CallDirect);
        return;
    }
    m_Nict = nullptr;
    if (code == 423 && handleIntervalTooShort(response)) return;
    finalResponse(self, response, Events::CallDirect);
}

bool ManagedNICTPtr::handleIntervalTooShort(const SmartPtr<ResponsePtr>& response) {
    const int minimum = response->getMinExpires();
    // Only a longer interval can satisfy the server; resending the same one
    // would go on without end.
    if (minimum <= m_Request->getExpires()) return false;
    nextAttempt();
    addBranchedVia(m_Request);
    m_Request->setExpires(minimum);
    if (newTransaction()) {
        Events::Connect(m_Nict->failed, this, &ManagedNICTPtr::cbFailed);
        Events::Connect(m_Nict->finalResponse, this, &ManagedNICTPtr::cbFinal);
        m_Auth.decorateRequest(m_Request);
        if (m_Nict->sendRequest(m_Request)) return true;
    }
    m_Nict = nullptr;
    return false;
}

}  // namespace Sip
}  // namespace Ovra
