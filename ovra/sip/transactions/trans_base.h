#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;

namespace Transactions {

// Base of the second-generation transactions, which the dialog usages and
// the services use: the stack they belong to and the queued terminated
// signal through which the stack's registry lets them go. They read T1, T2
// and T4 from the stack's settings at each use.
class BasePtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    BasePtr();
    ~BasePtr() override;

    // Binds the stack; true when one is bound afterwards.
    bool Initialize(const SmartPtr<StackPtr>& stack);

    // 0 base, 1 non-INVITE client, 2 non-INVITE server, 3 INVITE client.
    virtual int type() const { return 0; }
    virtual void receivedRequest(const SmartPtr<RequestPtr>& request);
    virtual void receivedResponse(const SmartPtr<ResponsePtr>& response);
    virtual bool matchesRequest(const SmartPtr<RequestPtr>& request) const;
    virtual bool matchesResponse(const SmartPtr<ResponsePtr>& response) const;
    virtual Bytes transactionIdentifyRequest() const = 0;

    SmartPtr<StackPtr> m_Stack;
    Events::Signal1<SmartPtr<BasePtr>> terminated;

protected:
    // The six lines of transactionIdentifyRequest under their title.
    static Bytes identify(const char* title, const SmartPtr<RequestPtr>& request,
                          const Bytes& state);
    // A client transaction's rule: top-Via branch, CSeq number and method.
    static bool responseMatches(const SmartPtr<RequestPtr>& request,
                                const SmartPtr<ResponsePtr>& response);
    // Stops the timer, dropping a queued expiry, and starts it anew.
    static void restart(Events::Timer& timer, unsigned int ms);
};

class NictPtr;
class NistPtr;

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
