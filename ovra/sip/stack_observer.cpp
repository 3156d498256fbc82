#include "ovra/sip/stack_observer.h"

#include "ovra/sip/stack.h"
#include "ovra/sip/transaction.h"

namespace Ovra {
namespace Sip {

TransactionObserver::TransactionObserver(Transaction* transaction, int)
    : m_Transaction(transaction) {
    if (m_Transaction) m_Transaction->setObserver(this);
}

StackObserver::StackObserver(StackPtr* stack) {
    if (stack) stack->setObserver(this);
}

StackObserver::~StackObserver() = default;

void StackObserver::transaction_added(Transaction*) {}

void StackObserver::transaction_removed(Transaction*) {}

}  // namespace Sip
}  // namespace Ovra
