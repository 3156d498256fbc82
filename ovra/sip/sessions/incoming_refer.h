#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ManagedNICTPtr;
class RequestPtr;
class ResponsePtr;
class UriPtr;
class UriHeaderPtr;

namespace Dialogs {

class SessionPtr;

// A REFER received inside an established INVITE dialog (RFC 3515) and the
// implicit subscription it creates: its owner places the call the REFER
// asks for and reports that call's progress, each report a NOTIFY of the
// "refer" event carrying a message/sipfrag status line. A final status
// ends the subscription. It holds itself while a NOTIFY is on its way.
class IncomingReferPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // What a REFER asks for: the target, or the answer a REFER that cannot
    // be followed gets (status 0: it can be followed).
    struct Reading {
        SmartPtr<UriPtr> target;
        // The Refer-To URI's Replaces header (attended transfer, RFC 3891);
        // empty for a blind transfer.
        Bytes replaces;
        // Who refers us (RFC 3892); null when the REFER names no one.
        SmartPtr<UriHeaderPtr> referredBy;
        // "Refer-Sub: false" (RFC 4488): the referrer wants no NOTIFYs.
        bool noSubscription = false;
        unsigned short status = 0;
        const char* reason = nullptr;
    };
    // Exactly one Refer-To with a sip or sips URI; the target loses the
    // URI's headers and method parameter, which address no one (its
    // Replaces header is kept apart).
    static Reading read(const SmartPtr<RequestPtr>& request);

    IncomingReferPtr(const SmartPtr<SessionPtr>& dialog, const SmartPtr<UriPtr>& target);
    IncomingReferPtr(const SmartPtr<SessionPtr>& dialog, const Reading& reading);
    ~IncomingReferPtr() override;

    IncomingReferPtr(const IncomingReferPtr&) = delete;
    IncomingReferPtr& operator=(const IncomingReferPtr&) = delete;

    const SmartPtr<UriPtr>& getTarget() const { return m_Target; }
    const Bytes& getReplaces() const { return m_Replaces; }
    const SmartPtr<UriHeaderPtr>& getReferredBy() const { return m_ReferredBy; }
    // The referrer declined the implicit subscription: progress is not
    // notified.
    bool isWithoutSubscription() const { return m_NoSubscription; }

    // Set by whoever will place the call, while the REFER is offered.
    void setFollowed() { m_Followed = true; }
    bool isFollowed() const { return m_Followed; }

    // One NOTIFY: "SIP/2.0 <status> <reason>"; 1xx keeps the subscription
    // active, a final status terminates it. False once terminated, or when
    // the NOTIFY cannot be sent. Without a subscription nothing is sent and
    // a final status only terminates.
    bool Notify(unsigned short status, const Bytes& reason);
    bool isTerminated() const { return m_Terminated; }
    // The stack goes: NOTIFYs on their way are dropped unanswered, and no
    // more are sent.
    void Abandon();

    void cbNotifyFailed(SmartPtr<ManagedNICTPtr> transaction);
    void cbNotifyAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);

private:
    void done(const SmartPtr<ManagedNICTPtr>& transaction);

    SmartPtr<SessionPtr> m_Dialog;
    SmartPtr<UriPtr> m_Target;
    Bytes m_Replaces;
    SmartPtr<UriHeaderPtr> m_ReferredBy;
    bool m_NoSubscription = false;
    bool m_Followed = false;
    bool m_Terminated = false;
    Container::List<SmartPtr<ManagedNICTPtr>> m_InFlight;
    SmartPtr<IncomingReferPtr> m_Self;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
