#pragma once

#include "ovra/call/call_interfaces.h"

namespace Ovra {
namespace Sip {
namespace Utils {

class BasePtr;
class ReferPtr;

// RFC 3891's value naming the call's dialog: the Call-ID, then each tag
// after a ";" where something precedes.
Bytes replacesValue(const Ovra::Call::CallPtr& call);

// The outcome of a call's transfer REFER. While it has a REFER usage it
// holds itself, until that usage ends, so a caller may let go of it at once.
class ReferStatusPtr : public Events::StatusCookiePtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // uri: where Start sends the REFER again; empty when the call part
    // made the cookie after its own start.
    ReferStatusPtr(const SmartPtr<ReferPtr>& refer, const SmartPtr<UriPtr>& uri);
    ~ReferStatusPtr() override;

    bool Start() override;

    void cbSuccess(SmartPtr<ReferPtr> refer, unsigned short code);
    void cbFailed(SmartPtr<ReferPtr> refer, unsigned short code);
    void cbTerminated(SmartPtr<BasePtr> usage);

    SmartPtr<ReferPtr> m_Refer;
    SmartPtr<UriPtr> m_Uri;
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
