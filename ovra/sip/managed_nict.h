#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;

namespace Transactions {
class BasePtr;
class NictPtr;
}

// A self-contained outgoing non-INVITE request: Initialize gives the request
// to fill, Start sends it, and one failed or finalResponse ends it. On the
// way it resends with credentials after an answerable 401 or 407, and with
// the asked-for expiry after a 423. Each attempt is a transaction of its
// own (new branch, CSeq one higher).
class ManagedNICTPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    ManagedNICTPtr();
    ~ManagedNICTPtr() override;

    ManagedNICTPtr(const ManagedNICTPtr&) = delete;
    ManagedNICTPtr& operator=(const ManagedNICTPtr&) = delete;

    // The request to fill, or null without a stack.
    SmartPtr<RequestPtr> Initialize(const SmartPtr<StackPtr>& stack, const Bytes& method);
    // True when the first transmission was accepted; nothing is delivered
    // inside it either way.
    bool Start();
    // A started request cannot be withdrawn.
    bool Abort() { return false; }
    // Takes over another sender's realms and failure counts, so the very
    // first request already carries credentials for them.
    void setAuthentication(const Authentication& authentication) { m_Auth = authentication; }
    const Authentication& getAuthentication() const { return m_Auth; }

    void cbFailed(SmartPtr<Transactions::NictPtr> transaction);
    void cbProvisional(SmartPtr<Transactions::NictPtr> transaction,
                       SmartPtr<ResponsePtr> response);
    void cbFinal(SmartPtr<Transactions::NictPtr> transaction, SmartPtr<ResponsePtr> response);
    // The stack ended the transaction before its answer (the stack itself
    // terminates): failed, so that no owner waits for timer F.
    void cbTerminated(SmartPtr<Transactions::BasePtr> transaction);
    bool handleIntervalTooShort(const SmartPtr<ResponsePtr>& response);

    SmartPtr<StackPtr> m_Stack;
    SmartPtr<RequestPtr> m_Request;
    SmartPtr<Transactions::NictPtr> m_Nict;
    Authentication m_Auth;

    // Never emitted here: an expiry of timer F arrives as failed.
    Events::Signal1<SmartPtr<ManagedNICTPtr>> timeout;
    Events::Signal1<SmartPtr<ManagedNICTPtr>> failed;
    Events::Signal2<SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>> provisionalResponse;
    Events::Signal2<SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>> finalResponse;

private:
    // The request cloned for the next attempt: no Via, CSeq one higher.
    void nextAttempt();
    bool newTransaction();
};

}  // namespace Sip
}  // namespace Ovra
