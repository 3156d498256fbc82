#pragma once

#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/sip/authenticator.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;

// The digest side of one sender of requests: which realms challenged it and
// how often in a row. The credentials and each realm's last challenge live
// in the stack's authenticators, so nonce counts run on across senders.
// A plain value: copying it hands the realms and counts to another sender.
class Authentication {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    Authentication();
    Authentication(const Authentication& other);
    Authentication& operator=(const Authentication& other);
    ~Authentication();

    // True when a stack is bound afterwards.
    bool Initialize(const SmartPtr<StackPtr>& stack);
    // For 401 and 407: whether a resend with credentials makes sense. Any
    // other final response re-arms every realm and gives true.
    bool consumeResponse(const SmartPtr<ResponsePtr>& response);
    // Replaces the request's authorization values by one per challenged realm.
    bool decorateRequest(SmartPtr<RequestPtr>& request);
    // The empty-response Authorization of a first REGISTER.
    bool addAuthenticationInitialRegistration(SmartPtr<RequestPtr>& request);

    const Container::Map<Bytes, unsigned int>& serverRealms() const { return m_ServerRealms; }
    const Container::Map<Bytes, unsigned int>& proxyRealms() const { return m_ProxyRealms; }

private:
    // What this sender answered of one kind's realms: the nonce of its last
    // answer, and whether a stale challenge was already retried since the
    // last answer that was no challenge.
    struct Answers {
        Container::Map<Bytes, Bytes> nonces;
        Container::Map<Bytes, bool> staleRetried;
    };

    bool consumeChallenges(const SmartPtr<ResponsePtr>& response, AuthType kind);
    // RFC 7616's stale: the last try answered another nonce correctly. Once
    // only in a row; a second one, or one for the nonce just answered, ends it.
    static bool staleRetryAllowed(Answers& answers, const Bytes& realm, const Bytes& nonce);

    SmartPtr<StackPtr> m_Stack;
    Container::Map<Bytes, unsigned int> m_ServerRealms;
    Container::Map<Bytes, unsigned int> m_ProxyRealms;
    Answers m_ServerAnswers;
    Answers m_ProxyAnswers;
};

}  // namespace Sip
}  // namespace Ovra
