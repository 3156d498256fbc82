/*
 * Builds the Replaces value for a transfer from another call's dialog, and reports a REFER's
 * progress through a status cookie that keeps itself alive until the REFER terminates.
 */
#include "ovra/sip/sessions/call/ss_call_refer.h"

#include "ovra/sip/utils/sip_refer.h"

namespace Ovra {
namespace Sip {
namespace Utils {

Bytes replacesValue(const Ovra::Call::CallPtr& call) {
    Bytes value;
    const Bytes callId = call.getCallId();
    const Bytes toTag = call.getToTag();
    const Bytes fromTag = call.getFromTag();
    if (!callId.isEmpty()) value << callId;
    // A separator is added only after earlier text: call id abc with tags 1 and 2 gives
    // abc;to-tag=1;from-tag=2, and without a call id the value begins at to-tag.
    if (!toTag.isEmpty()) {
        if (!value.isEmpty()) value << ";";
        value << "to-tag=" << toTag;
    }
    if (!fromTag.isEmpty()) {
        if (!value.isEmpty()) value << ";";
        value << "from-tag=" << fromTag;
    }
    return value;
}

ReferStatusPtr::ReferStatusPtr(const SmartPtr<ReferPtr>& refer, const SmartPtr<UriPtr>& uri)
    : m_Refer(refer), m_Uri(uri) {
    if (m_Refer.isNull()) return;
    m_Started = m_Refer->m_Started;
    Events::Connect(m_Refer->succeeded, this, &ReferStatusPtr::cbSuccess);
    Events::Connect(m_Refer->failed, this, &ReferStatusPtr::cbFailed);
    Events::Connect(m_Refer->terminated, this, &ReferStatusPtr::cbTerminated);
    // This reference belongs to the cookie itself, so results still arrive after the caller drops
    // its pointer; cbTerminated() gives it back. With a null refer the constructor returns earlier
    // and takes none.
    Reference();
}

ReferStatusPtr::~ReferStatusPtr() = default;

bool ReferStatusPtr::Start() {
    if (m_Started) return true;
    if (m_Refer.isNull() || m_Uri.isNull()) return false;
    return m_Refer->Start(m_Uri);
}

void ReferStatusPtr::cbSuccess(SmartPtr<ReferPtr>, unsigned short code) {
    sigSuccess(CookieRef(this), code, Events::CallQueued);
}

void ReferStatusPtr::cbFailed(SmartPtr<ReferPtr>, unsigned short code) {
    sigFailure(CookieRef(this), code, Events::CallQueued);
}

void ReferStatusPtr::cbTerminated(SmartPtr<BasePtr>) {
    if (m_Refer.isNull()) return;
    // The usage is over: let go of it and of the reference taken at
    // construction; the last holder deletes the cookie.
    m_Refer = nullptr;
    if (Unreference()) delete this;
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
