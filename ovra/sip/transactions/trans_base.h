#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;

namespace Transactions {

// Base of the second-generation transactions, which the dialog usages and
// the services use. Completed with those transactions: for now it holds
// the stack and the terminated signal the stack's registry needs.
class BasePtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    BasePtr();
    ~BasePtr() override;

    // 0 base, 1 non-INVITE client, 2 non-INVITE server, 3 INVITE client.
    virtual int type() const { return 0; }
    virtual void receivedRequest(const SmartPtr<RequestPtr>& request);
    virtual void receivedResponse(const SmartPtr<ResponsePtr>& response);
    virtual bool matchesRequest(const SmartPtr<RequestPtr>& request) const;
    virtual bool matchesResponse(const SmartPtr<ResponsePtr>& response) const;
    virtual Bytes transactionIdentifyRequest() const = 0;

    SmartPtr<StackPtr> m_Stack;
    Events::Signal1<SmartPtr<BasePtr>> terminated;
};

// The non-INVITE client transaction. Completed with the second-generation
// transactions: for now it only keeps its request.
class NictPtr : public BasePtr {
public:
    NictPtr();
    ~NictPtr() override;

    int type() const override { return 1; }
    Bytes transactionIdentifyRequest() const override;

    SmartPtr<RequestPtr> m_Request;
};

// The non-INVITE server transaction. Completed with the second-generation
// transactions.
class NistPtr;

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
