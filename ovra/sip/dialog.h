#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class StackPtr;
class UriHeaderPtr;

// The identifiers of one dialog of an INVITE session, and whether an
// incoming request belongs to it. The INVITE sessions derive from it and
// fill the fields themselves.
class Dialog : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using RouteSet = Container::List<SmartPtr<UriHeaderPtr>>;

    Dialog();
    ~Dialog() override;

    void Reset();
    // To tag our local tag, From tag the remote one, the CSeq above the last
    // (ACK and CANCEL at it), the same Call-ID.
    bool Matches(const SmartPtr<RequestPtr>& request) const;
    // Records the request's CSeq as the remote CSeq.
    virtual void newRequestWithinDialog(const SmartPtr<RequestPtr>& request);
    // The stack ends while the dialog is registered with it: whatever the
    // dialog keeps for the stack's sake ends now. Nothing for a bare dialog.
    virtual void endWithStack();
    void setRouteSet(const RouteSet& routes) { m_RouteSet = routes; }

    RouteSet m_RouteSet;
    SmartPtr<UriHeaderPtr> m_RemoteTarget;
    SmartPtr<UriHeaderPtr> m_LocalParty;
    SmartPtr<UriHeaderPtr> m_RemoteParty;
    unsigned int m_RemoteCSeq;
    Bytes m_CallId;
    SmartPtr<StackPtr> m_Stack;
};

// Whether a request belongs to the dialog of these identifiers, as
// Dialog::Matches tells it.
bool belongsToDialog(const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& localTag, const Bytes& remoteTag,
                     unsigned int remoteCSeq, const Bytes& callId);

}  // namespace Sip
}  // namespace Ovra
