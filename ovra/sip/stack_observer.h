#pragma once

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;
class Transaction;

// One row of the diagnostics table: what its transaction reports through
// the observer hooks. Completed with the diagnostics observers: for now the
// hooks take the calls and keep nothing.
class TransactionObserver {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    TransactionObserver(Transaction* transaction, int index);

    void state_changed() {}
    void set_request(SmartPtr<RequestPtr>) {}
    void set_response(SmartPtr<ResponsePtr>) {}
    void set_warning_level(int) {}
    void deleted() {}

    Transaction* m_Transaction;
};

// The diagnostics table of a stack's first-generation transactions.
// Completed with the diagnostics observers: for now it attaches itself to
// its stack and takes the stack's calls.
class StackObserver {
public:
    explicit StackObserver(StackPtr* stack);
    virtual ~StackObserver();

    StackObserver(const StackObserver&) = delete;
    StackObserver& operator=(const StackObserver&) = delete;

    void transaction_added(Transaction* transaction);
    void transaction_removed(Transaction* transaction);
};

}  // namespace Sip
}  // namespace Ovra
