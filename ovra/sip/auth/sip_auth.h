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
    bool consumeChallenges(const SmartPtr<ResponsePtr>& response, AuthType kind);

    SmartPtr<StackPtr> m_Stack;
    Container::Map<Bytes, unsigned int> m_ServerRealms;
    Container::Map<Bytes, unsigned int> m_ProxyRealms;
};

}  // namespace Sip
}  // namespace Ovra
