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
class TransactionObserver;

// Base of the first-generation transactions that the INVITE sessions use.
// Completed with the transactions themselves: for now it holds the timer
// values, the stack and the terminated signal the stack's registry needs.
class Transaction : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    Transaction();
    ~Transaction() override;

    // Drops the stack.
    virtual void Terminate();
    virtual void receivedRequest(SmartPtr<RequestPtr> request);
    virtual void receivedResponse(SmartPtr<ResponsePtr> response);
    // 0 NICT, 1 NIST, 2 ICT, 3 IST.
    virtual int type() const = 0;
    virtual Bytes currentStateName() const = 0;
    virtual Bytes transactionIdentifyRequest() const = 0;

    unsigned int m_T1;
    unsigned int m_T2;
    unsigned int m_T4;
    SmartPtr<StackPtr> m_Stack;
    TransactionObserver* m_Observer;
    Events::Signal1<Transaction*> terminated;
};

// The INVITE server transaction. Completed with the server transactions:
// for now only its kind.
class IST : public Transaction {
public:
    int type() const override { return 3; }
};

}  // namespace Sip
}  // namespace Ovra
