#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"

namespace Ovra {
namespace Sip {

class StackPtr;
namespace Transactions {
class NistPtr;
}

namespace Service {

// Accepts the MESSAGE requests that announce a call diversion (marked for
// the multimedia-telephony service in Accept-Contact) and tells its user.
class CallDiversionInfoPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    CallDiversionInfoPtr();
    ~CallDiversionInfoPtr() override;

    CallDiversionInfoPtr(const CallDiversionInfoPtr&) = delete;
    CallDiversionInfoPtr& operator=(const CallDiversionInfoPtr&) = delete;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    void newNIST(SmartPtr<Transactions::NistPtr> transaction);

    SmartPtr<StackPtr> m_Stack;
    Events::Signal0 sigDiversionNotification;
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
