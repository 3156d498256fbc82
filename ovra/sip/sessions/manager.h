#pragma once

#include <vector>

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Sip {

class IST;
class StackPtr;

namespace Dialogs {

// The INVITE session manager. Completed with the INVITE sessions: for now
// it is bound to its stack and keeps the INVITE server transactions it is
// handed, unanswered, so that their owner-to-be can answer through them.
class ManagerPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    ManagerPtr();
    virtual ~ManagerPtr();

    ManagerPtr(const ManagerPtr&) = delete;
    ManagerPtr& operator=(const ManagerPtr&) = delete;

    bool Initialize(StackPtr* stack);
    StackPtr* getStack() const { return m_Stack; }

    // A dialog-creating INVITE's transaction, from the stack.
    void cbInviteReceived(const SmartPtr<IST>& transaction);
    const std::vector<SmartPtr<IST>>& receivedInvites() const { return m_ReceivedInvites; }

private:
    StackPtr* m_Stack;
    std::vector<SmartPtr<IST>> m_ReceivedInvites;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
