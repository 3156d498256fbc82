/*
 * Declares a usage that is configured through its setters, started once and then driven by
 * transaction callbacks and incoming NOTIFYs. Start reads the fields while it builds the request,
 * so setters have to run before it. The outcome is reported through succeeded or failed, and the
 * inherited terminated signal tells when the usage is over.
 */
#pragma once

#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/params.h"
#include "ovra/sip/utils/sip_base.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

namespace Transactions {
class NictPtr;
}

namespace Utils {

// One REFER to one target (Refer-To) or to several (a multiple-refer with
// a resource-list body), its outcome, and the NOTIFYs of the implicit
// subscription the peer may keep.
class ReferPtr : public BasePtr {
public:
    ReferPtr();
    ~ReferPtr() override;

    bool matchesRequest(const SmartPtr<RequestPtr>& request) const override;
    void handleRequest(const SmartPtr<RequestPtr>& request) override;

    // Hides the base version, which is not virtual. Call it on a ReferPtr, or the authentication
    // helper gets no stack.
    bool Initialize(const SmartPtr<StackPtr>& stack);
    bool setRequestUri(const SmartPtr<UriPtr>& uri) { return BasePtr::setRequestUri(uri); }
    // The very header objects, tags included: a REFER inside a dialog.
    void setTo(const SmartPtr<UriHeaderPtr>& header) { m_To = header; }
    void setFrom(const SmartPtr<UriHeaderPtr>& header) { m_From = header; }
    void setCallId(const Bytes& callId) { m_CallId = callId; }
    // The last number used, not the next one: 5 makes the REFER go out with 6, and 0 lets the
    // request generate one.
    void setCSeq(unsigned int number) { m_CSeq = number; }
    unsigned int getCSeq() const { return m_CSeq; }
    void setRoutes(const Container::List<SmartPtr<UriHeaderPtr>>& routes) { m_Routes = routes; }
    void setReferTo(const Container::List<SmartPtr<UriPtr>>& targets) { m_ReferTo = targets; }
    Container::List<SmartPtr<UriPtr>> getReferTo() const { return m_ReferTo; }
    void setReferSub(bool on) { m_ReferSub = on; }
    void setMethod(const Bytes& method) { m_Method = method; }
    void setReplaces(const Bytes& replaces) { m_Replaces = replaces; }
    void setSessionExtraInfo(const Container::List<Bytes>& info) { m_SessionExtraInfo = info; }
    void addAcceptContactParameter(const Bytes& name);
    void addAcceptContactParameter(const Bytes& name, const Bytes& value, bool quoted);
    void addContactParameter(const Bytes& name);
    void addContactParameter(const Bytes& name, const Bytes& value, bool quoted);

    bool Start(const SmartPtr<UriPtr>& target);

    void cbNictFailed(SmartPtr<Transactions::NictPtr> transaction);
    void cbNictFinal(SmartPtr<Transactions::NictPtr> transaction, SmartPtr<ResponsePtr> response);

    SmartPtr<Transactions::NictPtr> m_Nict;
    Container::List<SmartPtr<UriPtr>> m_ReferTo;
    ParamList m_AcceptContactParams;
    ParamList m_ContactParams;
    SmartPtr<UriHeaderPtr> m_Contact;
    // First the wish for a subscription; after a 2xx that does not decline one, also the sign that
    // NOTIFYs are expected.
    bool m_ReferSub;
    Bytes m_Method;
    // When not empty, it is attached to a single target's URI, and a tel target is converted to
    // sip for it.
    Bytes m_Replaces;
    Container::List<SmartPtr<UriHeaderPtr>> m_Routes;
    Container::List<Bytes> m_SessionExtraInfo;
    // Makes Start refuse a second call until a final response has come.
    bool m_Started;
    Authentication m_Auth;

    Events::Signal2<SmartPtr<ReferPtr>, unsigned short> succeeded;
    // The status is 0 when the transaction failed without a response.
    Events::Signal2<SmartPtr<ReferPtr>, unsigned short> failed;

private:
    // The single target's Refer-To text.
    Bytes referToValue(const SmartPtr<UriPtr>& target) const;
    void addTargets(const SmartPtr<RequestPtr>& request) const;
    void finish();
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
