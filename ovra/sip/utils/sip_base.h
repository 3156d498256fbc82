#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;

namespace Utils {

// Base of the dialog usages (registration, REFER, subscription). Completed
// with the usages: for now it holds the stack and the terminated signal the
// stack's registry needs.
class BasePtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    BasePtr();
    ~BasePtr() override;

    virtual bool matchesRequest(const SmartPtr<RequestPtr>& request) const;
    virtual void handleRequest(const SmartPtr<RequestPtr>& request);

    SmartPtr<StackPtr> m_Stack;
    Events::Signal1<SmartPtr<BasePtr>> terminated;
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
