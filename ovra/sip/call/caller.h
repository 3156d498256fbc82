#pragma once

#include "ovra/call/call_interfaces.h"
#include "ovra/container/list.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;

namespace Dialogs {
class MediaSessionPtr;
}

namespace Call {

// The caller over one SIP stack: it makes every SIP call, outgoing ones on
// request and incoming ones from the session manager's new media, and
// serves its calls with media sessions and the remote party's name.
class CallerPtr : public Ovra::Call::CallerPtr {
public:
    using UriRef = SmartPtr<UriPtr>;

    CallerPtr();
    ~CallerPtr() override;

    // A new outgoing call towards uri, whatever its Initialize said.
    SmartPtr<Ovra::Call::CallPtr> initializeCall(const UriRef& uri) const override;
    // Two slots the core library's table of the caller has; kept inert.
    virtual Bytes reservedText() const;
    virtual void reservedAction();

    // Keeps the stack and listens to its session manager's new media.
    bool Initialize(const SmartPtr<StackPtr>& stack);
    // A new media session of the session manager; those with a call part
    // that waits for the user become announced calls.
    void cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session, const UriRef& remote,
                         const SmartPtr<RequestPtr>& invite, const Bytes& remotePartyId);

    // The session manager's session for uri; null without a manager.
    SmartPtr<Dialogs::MediaSessionPtr> initializeSession(const UriRef& uri) const;
    // Names uri from the first source of the settings' order that gives a
    // name; an anonymous uri is never named.
    bool setDisplaynameForUri(UriRef& uri, const Container::List<SmartPtr<UriHeaderPtr>>& identities,
                              const Container::List<Bytes>& preferred) const;
    // The first candidate of the scheme names uri (its display name, else
    // its user part).
    bool setDisplayname(UriRef& uri, const Container::List<UriRef>& candidates, bool sip) const;

    SmartPtr<StackPtr> m_Stack;
};

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
