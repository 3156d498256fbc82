#pragma once

namespace Ovra {
namespace Sip {

class StackPtr;

namespace Dialogs {

// The INVITE session manager. Completed with the INVITE sessions: for now
// it is only bound to its stack.
class ManagerPtr {
public:
    ManagerPtr();
    virtual ~ManagerPtr();

    ManagerPtr(const ManagerPtr&) = delete;
    ManagerPtr& operator=(const ManagerPtr&) = delete;

    bool Initialize(StackPtr* stack);
    StackPtr* getStack() const { return m_Stack; }

private:
    StackPtr* m_Stack;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
