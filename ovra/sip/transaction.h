#pragma once

#include <string_view>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class MessagePtr;
class RequestPtr;
class ResponsePtr;
class StackPtr;
class TransactionObserver;

// The key by which the stack finds the first-generation transaction of an
// incoming message: lower-cased top-Via branch and method, and for two
// requests also the top Via's sent-by (RFC 3261 17.2.3: another host may
// reuse a branch). Equality is not symmetric: the transaction's key goes on
// the left, and an INVITE key there also takes the ACK and CANCEL requests
// of its branch.
class TransactionMatcher {
public:
    TransactionMatcher();
    // A null message or one without Via gives the empty key.
    explicit TransactionMatcher(MessagePtr const* message);
    TransactionMatcher(const TransactionMatcher& other);
    TransactionMatcher& operator=(const TransactionMatcher& other);

    bool operator==(TransactionMatcher const& other) const;

    const Bytes& Branch() const { return m_Branch; }
    const Bytes& Method() const { return m_Method; }
    const Bytes& SentBy() const { return m_SentBy; }
    bool isResponse() const { return m_IsResponse; }

private:
    Bytes m_Branch;
    Bytes m_Method;
    Bytes m_SentBy;
    bool m_IsResponse;
};

// The key on the left of operator== given as its texts, as a record keeps
// them once the transaction is gone.
bool sameTransaction(std::string_view branch, std::string_view method, std::string_view sentBy, bool isResponse,
                     const TransactionMatcher& other);

// Base of the first-generation transactions that the INVITE sessions use:
// the timer values copied at Initialize, the stack, the diagnostics row and
// the queued terminated signal through which the stack lets them go.
class Transaction : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    Transaction();
    ~Transaction() override;

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Drops the stack.
    virtual void Terminate();
    // The key of the transaction's request; empty here.
    virtual TransactionMatcher Matcher() const;
    virtual void receivedRequest(SmartPtr<RequestPtr> request);
    virtual void receivedResponse(SmartPtr<ResponsePtr> response);
    // 0 NICT, 1 NIST, 2 ICT, 3 IST.
    virtual int type() const = 0;
    virtual Bytes currentStateName() const = 0;
    virtual Bytes transactionIdentifyRequest() const = 0;

    TransactionObserver* setObserver(TransactionObserver* observer);
    // Binds the stack and copies its T1, T2 and T4.
    bool Initialize(SmartPtr<StackPtr> const& stack);

    unsigned int m_T1;
    unsigned int m_T2;
    unsigned int m_T4;
    SmartPtr<StackPtr> m_Stack;
    TransactionObserver* m_Observer;
    Events::Signal1<Transaction*> terminated;

protected:
    // The six identification lines under the kind's title.
    Bytes identify(const char* title, const SmartPtr<RequestPtr>& request) const;
    // Logs the missing-stack assertion; true when the stack is there.
    bool checkStack() const;
    // The diagnostics hooks, skipped without a row.
    void observeState();
    void observeRequest(const SmartPtr<RequestPtr>& request);
    void observeResponse(const SmartPtr<ResponsePtr>& response);
    void observeWarning(int level);
};

}  // namespace Sip
}  // namespace Ovra
