#include "ovra/sip/auth/sip_auth.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/crypto/authentication/challenge.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/auth/sip_auth")

namespace Ovra {
namespace Sip {

namespace {

using Core::Refcounting::SmartPtr;

const char kAuthorization[] = "authorization";
const char kProxyAuthorization[] = "proxy-authorization";

void removeValues(SmartPtr<RequestPtr>& request, const char* name) {
    CustomHeaderMap& headers = request->getCustomHeaders();
    const Bytes key(name);
    const unsigned int count = headers.Value(key).Count();
    for (unsigned int i = 0; i < count; ++i) OVRA_TRACE << "   Removing existing auth header";
    if (count) headers.Unset(key);
}

}  // namespace

Authentication::Authentication() = default;
Authentication::Authentication(const Authentication& other) = default;
Authentication& Authentication::operator=(const Authentication& other) = default;
Authentication::~Authentication() = default;

bool Authentication::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    return !m_Stack.isNull();
}

bool Authentication::consumeResponse(const SmartPtr<ResponsePtr>& response) {
    if (m_Stack.isNull()) OVRA_ASSERT(!m_Stack.isNull(), "BUG");
    if (response.isNull()) return false;
    const unsigned short code = response->StatusCode();
    OVRA_TRACE << "Consuming response, statuscode " << code;
    if (code == 401) return consumeChallenges(response, AuthServer);
    if (code == 407) return consumeChallenges(response, AuthProxy);
    for (auto it = m_ServerRealms.begin(); it != m_ServerRealms.end(); ++it) it.value() = 0;
    for (auto it = m_ProxyRealms.begin(); it != m_ProxyRealms.end(); ++it) it.value() = 0;
    m_ServerAnswers.staleRetried = Container::Map<Bytes, bool>();
    m_ProxyAnswers.staleRetried = Container::Map<Bytes, bool>();
    return true;
}

bool Authentication::staleRetryAllowed(Answers& answers, const Bytes& realm, const Bytes& nonce) {
    if (answers.staleRetried.Value(realm) || answers.nonces.Value(realm) == nonce) return false;
    answers.staleRetried.Set(realm, true);
    return true;
}

// The two kinds share the walk; they differ in where the give-up threshold
// sits and in what they log.
bool Authentication::consumeChallenges(const SmartPtr<ResponsePtr>& response, AuthType kind) {
    const bool server = kind == AuthServer;
    HeaderAdapter challenges(response.Raw(), server ? "www-authenticate" : "proxy-authenticate");
    if (challenges.count() == 0 || m_Stack.isNull()) return false;
    Container::Map<Bytes, unsigned int>& realms = server ? m_ServerRealms : m_ProxyRealms;
    Answers& answers = server ? m_ServerAnswers : m_ProxyAnswers;
    for (int i = 0; i < challenges.count(); ++i) {
        Crypto::Auth::Challenge challenge;
        if (!challenge.Consume(challenges.getValue(i))) {
            OVRA_ERROR << "Invalid challenge?!";
            return false;
        }
        SmartPtr<AuthenticatorPtr> authenticator = m_Stack->getAuthenticator(challenge.realm, kind);
        if (authenticator.isNull()) {
            OVRA_ERROR << "No credentials for realm: " << challenge.realm;
            return false;
        }
        authenticator->getState().setChallenge(challenge);
        if (!realms.Contains(challenge.realm)) {
            if (server) OVRA_INFO << "Setting count to zero";
            realms.Set(challenge.realm, 0);
        } else if (challenge.stale) {
            if (!staleRetryAllowed(answers, challenge.realm, challenge.nonce)) {
                OVRA_ERROR << "Stale challenge again for " << challenge.realm;
                return false;
            }
        } else {
            unsigned int count = realms.Value(challenge.realm);
            if (server) {
                OVRA_INFO << "Current value is " << count;
            } else {
                realms.Set(challenge.realm, ++count);
            }
            if (count >= 2) {
                OVRA_ERROR << "Too many authentication failures for " << challenge.realm;
                return false;
            }
            if (server) realms.Set(challenge.realm, count + 1);
        }
        answers.nonces.Set(challenge.realm, challenge.nonce);
        if (server) OVRA_INFO << "Added authentication state for realm " << challenge.realm;
    }
    return true;
}

bool Authentication::decorateRequest(SmartPtr<RequestPtr>& request) {
    if (m_Stack.isNull()) OVRA_ASSERT(!m_Stack.isNull(), "BUG");
    if (request.isNull()) return true;
    OVRA_TRACE << "Decorating request, we have " << m_ServerRealms.Count() << " 401 realms and "
               << m_ProxyRealms.Count() << " 407 realms";
    removeValues(request, kAuthorization);
    removeValues(request, kProxyAuthorization);
    if (m_Stack.isNull()) return true;
    const Bytes uri = request->getUri().isNull() ? Bytes() : request->getUri()->toString(false);
    struct Kind {
        const Container::Map<Bytes, unsigned int>& realms;
        AuthType type;
        const char* header;
    };
    const Kind kinds[] = {{m_ServerRealms, AuthServer, kAuthorization},
                          {m_ProxyRealms, AuthProxy, kProxyAuthorization}};
    for (const Kind& kind : kinds) {
        HeaderAdapter values(request.Raw(), kind.header);
        for (auto it = kind.realms.begin(); it != kind.realms.end(); ++it) {
            SmartPtr<AuthenticatorPtr> authenticator = m_Stack->getAuthenticator(it.key(), kind.type);
            if (authenticator.isNull() || !authenticator->getState().hasChallenge()) continue;
            OVRA_TRACE << "Uri: " << uri;
            const Bytes value = authenticator->getState().generateResponse(
                uri, request->getMethod(), Bytes(), Bytes());
            // A null credential would be a malformed header on the wire.
            if (!value.isEmpty()) values.addValue(value);
        }
    }
    return true;
}

bool Authentication::addAuthenticationInitialRegistration(SmartPtr<RequestPtr>& request) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return true;
    }
    if (request.isNull()) return true;
    const SmartPtr<UriPtr>& own = m_Stack->getIdentity().m_Uri;
    const Bytes domain = m_Stack->m_ServerSettings.getSipDomain();
    Bytes value;
    value << "Digest username=\"";
    if (!own.isNull()) value << own->Username() << "@" << own->Domain();
    value << "\", realm=\"" << domain << "\", nonce=\"\", uri=\"sip:" << domain
          << "\", response=\"\", algorithm=MD5";
    HeaderAdapter(request.Raw(), kAuthorization).addValue(value);
    return true;
}

}  // namespace Sip
}  // namespace Ovra
