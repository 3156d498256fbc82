#pragma once

#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/utils/sip_base.h"

namespace Ovra {
namespace Sip {

namespace Transactions {
class NictPtr;
}

namespace Utils {

// One registration of the user's contact with the registrar: the first
// REGISTER with its retries (credentials, 423, 494), the move to the
// address the registrar sees us at, refreshes at half the granted interval
// and the removal. Once ended it stays ended; a new registration needs a
// new object. Its owner keeps a reference: the stack's goes with every
// terminated signal.
class RegistrationPtr : public BasePtr {
public:
    enum State : unsigned int {
        sIdle = 0,
        sRegistering = 1,
        sRegisteringNewAddress = 2,
        sAuthenticating = 3,
        sIntervalTooBrief = 4,
        sRegistered = 5,
        sRefreshing = 6,
        sRegisteringUnregisterPending = 7,
        sRefreshIntervalTooBrief = 8,
        sRefreshingUnregisterPending = 9,
        sUnregistering = 11,
        sTerminated = 13,
    };

    RegistrationPtr();
    ~RegistrationPtr() override;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    // Acts only in sIdle.
    void setExpires(unsigned int seconds);
    // contact: a binding to remove in the same request, or null.
    bool Register(const SmartPtr<UriHeaderPtr>& contact);
    // Acts only in sIdle, after Initialize: the registration binds this
    // contact (another device of the user's, RFC 3261 10.2.1) instead of
    // the stack's own, as given: no feature tags, never moved to the
    // address the registrar sees us at.
    void setBoundContact(const SmartPtr<UriHeaderPtr>& contact);
    bool Unregister();
    SmartPtr<UriHeaderPtr> getContact() const { return m_Contact; }

    void cbNictFinal(SmartPtr<Transactions::NictPtr> transaction, SmartPtr<ResponsePtr> response);
    void cbNictFailed(SmartPtr<Transactions::NictPtr> transaction);
    void cbRefreshTimer();

    State m_State;
    SmartPtr<Transactions::NictPtr> m_Transaction;
    Events::Timer m_RefreshTimer;
    SmartPtr<UriHeaderPtr> m_Contact;
    SmartPtr<UriHeaderPtr> m_BoundContact;
    uint32_t m_Expires;
    bool m_UseRport;
    Bytes m_QValue;
    Authentication m_Authentication;

    Events::Signal1<SmartPtr<RegistrationPtr>> registered;
    Events::Signal2<SmartPtr<RegistrationPtr>, SmartPtr<ResponsePtr>> ended;
    Events::Signal1<SmartPtr<RegistrationPtr>> refreshed;
    Events::Signal1<int> expiresChanged;

private:
    enum Variant { First, Refresh, IntervalRetry, ChallengeRetry, NewAddress, Removal };

    bool registerInternal(const SmartPtr<UriHeaderPtr>& contact, bool keepSecurityValues);
    void setState(State state);
    void handleRegisterResponse(const SmartPtr<ResponsePtr>& response);
    void handleRefreshResponse(const SmartPtr<ResponsePtr>& response);
    void handleUnregisterResponse(const SmartPtr<ResponsePtr>& response);
    bool handleIntervalTooShort(const SmartPtr<ResponsePtr>& response, bool addressChanged);
    bool handleAuth(const SmartPtr<ResponsePtr>& response, bool addressChanged);
    bool registerRport();
    bool setupRefresh(const SmartPtr<ResponsePtr>& response);
    bool updateIdentity(const SmartPtr<ResponsePtr>& response);

    // The steps every REGISTER shares: built with the usage's addressing and
    // route set, the variant's headers, a new transaction, credentials.
    SmartPtr<RequestPtr> buildRequest(Variant variant);
    bool sendRequest(const SmartPtr<RequestPtr>& request, Variant variant);
    // Unregister from sRegistered after a response that calls for it;
    // false ended the registration.
    void unregisterOrEnd(const SmartPtr<ResponsePtr>& response);
    void end(const SmartPtr<ResponsePtr>& response);
    void restart(bool keepSecurityValues);
    // m_Contact's URI moves to the host and port of the stack's contact.
    void moveContactToCurrentAddress(const char* logPrefix);

    // A 494 restarts the registration once per Register; the restarted
    // REGISTER's 494 ends it, so a server that keeps answering 494 cannot
    // draw REGISTERs without end.
    bool m_Restarted494;
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
