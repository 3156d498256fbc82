#pragma once

namespace Ovra {
namespace Sip {

class StackPtr;
class Transaction;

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
