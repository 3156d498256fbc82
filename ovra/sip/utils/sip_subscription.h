#pragma once

#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/params.h"
#include "ovra/sip/utils/sip_base.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

namespace Transactions {
class NictPtr;
class NistPtr;
}  // namespace Transactions

namespace Utils {

// The subscriber side of a SIP event subscription: the initial SUBSCRIBE,
// its refreshes, the NOTIFYs of its dialog and the unsubscribe. Bodies go
// to the owner untouched. It never subscribes again by itself once ended.
class SubscriptionPtr : public BasePtr {
public:
    enum State : unsigned int {
        Idle = 0,
        Subscribing = 1,
        SubscribingNotified = 2,
        SubscribingCancelled = 3,
        Active = 4,
        Refreshing = 5,
        RefreshingNotified = 6,
        RefreshingCancelled = 7,
        Unsubscribing = 8,
        UnsubscribeAcknowledged = 9,
    };
    enum NotifyState : unsigned int {
        NotifyTerminated = 0,
        NotifyPending = 1,
        NotifyActive = 2,
        NotifyFailed = 3,
    };

    SubscriptionPtr();
    ~SubscriptionPtr() override;

    bool matchesRequest(const SmartPtr<RequestPtr>& request) const override;
    void handleRequest(const SmartPtr<RequestPtr>& request) override;

    bool Initialize(const SmartPtr<StackPtr>& stack);

    void setEvent(const Bytes& event, const ParamList& params);
    void setContentType(const ParamHeader& header) { m_ContentType = header; }
    void setExpires(int seconds) { m_Expires = seconds; }
    void setAccept(const Bytes& text) { m_Accept = text; }
    void setSupported(const Bytes& text) { m_Supported = text; }
    void addAcceptContact(const Bytes& text);
    void addContactParameter(const Bytes& text);
    void setDestination(const SmartPtr<UriPtr>& uri) { m_Destination = uri; }
    void setTo(const SmartPtr<UriHeaderPtr>& header) { m_To = header; }
    void setFrom(const SmartPtr<UriHeaderPtr>& header) { m_From = header; }
    void setCallId(const Bytes& callId) { m_CallId = callId; }
    void setRouteSet(const Container::List<SmartPtr<UriHeaderPtr>>& routes) { m_RouteSet = routes; }
    void setCSeq(unsigned int number) { m_CSeq = number; }
    unsigned int getCSeq() const { return m_CSeq; }
    const SmartPtr<UriPtr>& getDestination() const { return m_Destination; }
    const ParamHeader& getContentType() const { return m_ContentType; }
    const Bytes& getEvent() const { return m_Event.Value(); }
    const ParamHeader& getSubsState() const { return m_SubsState; }
    State state() const { return m_State; }
    NotifyState notifyState() const { return m_NotifyState; }
    int getExpires() const { return m_Expires; }

    bool Subscribe();
    bool Unsubscribe();
    void UpdateSubscription(const Bytes& body);
    // Back to Idle with a fresh dialog; the configuration stays, and so do
    // the refresh timer and the stack's registration.
    void Reset();
    // A one-shot anonymous presence fetch of uri; Subscribe sends it.
    void getAnonymous(const SmartPtr<UriPtr>& uri);

    void RefreshSubscription();
    void newNIST(SmartPtr<Transactions::NistPtr> nist);
    void cbNictFailed(SmartPtr<Transactions::NictPtr> nict);
    void cbNictFinal(SmartPtr<Transactions::NictPtr> nict, SmartPtr<ResponsePtr> response);

    State m_State;
    NotifyState m_NotifyState;
    SmartPtr<Transactions::NictPtr> m_Nict;
    Events::Timer m_RefreshTimer;
    Authentication m_Auth;
    ParamHeader m_ContentType;
    ParamHeader m_Event;
    ParamHeader m_SubsState;
    Bytes m_Accept;
    Bytes m_Supported;
    Bytes m_Privacy;
    Bytes m_PreferredIdentity;
    Bytes m_Body;
    SmartPtr<UriPtr> m_Destination;
    int m_DefaultExpires;
    int m_Expires;
    Container::List<Bytes> m_AcceptContact;
    Container::List<Bytes> m_ContactParams;

    Events::Signal2<SmartPtr<SubscriptionPtr>, NotifyState> stateChanged;
    Events::Signal2<SmartPtr<SubscriptionPtr>, SmartPtr<RequestPtr>> eventReceived;
    Events::Signal1<SmartPtr<SubscriptionPtr>> refreshed;

private:
    void setState(State state);
    SmartPtr<RequestPtr> initSubscribe();
    // Builds and sends a SUBSCRIBE through a new transaction.
    bool sendSubscribe(int expires);
    void end();
    void fail();
    void finish(NotifyState state);
    void setupRefresh(const SmartPtr<ResponsePtr>& response);
    void logUnknownState();
    void handleSubscribeResponse(const SmartPtr<ResponsePtr>& response);
    void handleRefreshResponse(const SmartPtr<ResponsePtr>& response);
    void handleUnsubscribeResponse(const SmartPtr<ResponsePtr>& response);
    bool handleIntervalTooShort(const SmartPtr<ResponsePtr>& response);
    bool handleAuth(const SmartPtr<ResponsePtr>& response);
    void handleNotify(const SmartPtr<RequestPtr>& notify);
    // Whether an early NOTIFY names our Call-ID and our From tag.
    bool claims(const SmartPtr<RequestPtr>& notify) const;
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
