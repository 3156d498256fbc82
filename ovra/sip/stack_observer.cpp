#include "ovra/sip/stack_observer.h"

#include "ovra/sip/stack.h"

namespace Ovra {
namespace Sip {

StackObserver::StackObserver(StackPtr* stack) {
    if (stack) stack->setObserver(this);
}

StackObserver::~StackObserver() = default;

void StackObserver::transaction_added(Transaction*) {}

void StackObserver::transaction_removed(Transaction*) {}

}  // namespace Sip
}  // namespace Ovra
