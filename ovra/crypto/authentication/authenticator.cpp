#include "ovra/crypto/authentication/authenticator.h"

#include "ovra/core/assert.h"
#include "ovra/crypto/authentication/challenge.h"
#include "ovra/crypto/authentication/digest.h"
#include "ovra/string/base64.h"

OVRA_LOG_SOURCE("ovra/crypto/authentication/authenticator")

namespace Ovra {
namespace Crypto {

using Auth::Challenge;

Authenticator::Authenticator()
    : m_Style(SingleLine),
      m_Type(Digest),
      m_Qop(0),
      m_Algorithm(Challenge::MD5),
      m_Stale(false),
      m_NonceCount(1),
      m_DigestInitialized(false) {}

bool Authenticator::Initialize(type_map type) {
    m_Type = type;
    return true;
}

void Authenticator::setQop(unsigned char qop) { m_Qop = qop; }
void Authenticator::setUsername(const Bytes& username) { m_Username = username; }
void Authenticator::setPassword(const Bytes& password) { m_Password = password; }
void Authenticator::setNonce(const Bytes& nonce) { m_Nonce = nonce; }
void Authenticator::setRealm(const Bytes& realm) { m_Realm = realm; }
void Authenticator::setEntityUri(const Bytes& uri) { m_EntityUri = uri; }
void Authenticator::setEntityBody(const Bytes& body) { m_EntityBody = body; }
void Authenticator::setMethod(const Bytes& method) { m_Method = method; }
void Authenticator::setCustomCNonce(const Bytes& cnonce) { m_CustomCNonce = cnonce; }
void Authenticator::setStyle(style_t style) { m_Style = style; }
void Authenticator::randomNonce() { m_Nonce = Auth::Internal::randomNonce(); }
void Authenticator::randomCNonce() { m_CustomCNonce = Auth::Internal::randomNonce(); }

int Authenticator::wantsAuthInt() const {
    if (!(m_Qop & Challenge::QopAuthInt)) return 2;
    return (m_Qop & Challenge::QopAuth) ? 1 : 0;
}

bool Authenticator::ConsumeChallenge(const Bytes& challenge) {
    m_Qop = 0;
    m_Algorithm = Challenge::MD5;
    int scheme = m_Type;
    const Auth::Internal::ChallengeTarget target{&scheme, &m_Realm,     &m_Nonce, &m_Opaque,
                                                 &m_Qop,  &m_Algorithm, &m_Stale};
    const bool ok = Auth::Internal::parseChallenge(
        challenge, target, "Error parsing authorization challenge: ",
        "Authorization challenge parse incomplete");
    m_Type = static_cast<type_map>(scheme);
    if (ok) m_DigestInitialized = true;
    return ok;
}

bool Authenticator::ConsumeAuthInfo(const Bytes& info) {
    m_Qop = 0;
    m_Algorithm = Challenge::MD5;
    const Auth::Internal::InfoTarget target{&m_Nonce, &m_Qop, &m_NonceCount};
    const bool ok = Auth::Internal::parseAuthInfo(info, target,
                                                  "Error parsing authorization-info: ",
                                                  "Authorization info parse incomplete");
    if (ok) m_DigestInitialized = true;
    return ok;
}

Bytes Authenticator::generateAuthResponse() {
    switch (m_Type) {
    case Digest: return generateDigestResponse();
    case Basic: return generateBasicResponse();
    }
    return Bytes();
}

Bytes Authenticator::generateBasicResponse() {
    Bytes credentials("", -1);
    credentials << m_Username << ':' << m_Password;
    Bytes value("Basic ", -1);
    value << Base64::Encode(credentials);
    return value;
}

Bytes Authenticator::generateDigestResponse() {
    OVRA_ASSERT(!m_Method.isEmpty(), "You must set a method for digest calculation to work");
    OVRA_ASSERT(!m_EntityUri.isEmpty(), "You must set a uri for digest calculation to work");
    const char* separator = m_Style == MultiLine ? ",\r\n     " : ", ";

    if ((m_Qop & Challenge::QopAuthInt) && m_EntityBody.isEmpty()) {
        m_Qop &= static_cast<unsigned char>(~Challenge::QopAuthInt);
    }
    if (m_Algorithm == Challenge::MD5Sess && !m_Qop) {
        OVRA_ERROR << "MD5-sess depends on Qop argument being present in challenge!";
        return Bytes();
    }
    if (m_Nonce.isEmpty()) randomNonce();
    if (m_CustomCNonce.isEmpty() && (m_Qop || m_Algorithm == Challenge::MD5Sess)) randomCNonce();

    const Auth::Internal::DigestInput in{m_Username,     m_Realm,  m_Password,  m_Nonce,
                                         m_CustomCNonce, m_Method, m_EntityUri, m_EntityBody,
                                         m_Algorithm,    m_Qop,    m_NonceCount};
    if (Auth::Internal::refusesLineBreaks(in)) return Bytes();
    const Bytes value = Auth::Internal::credentials(in, m_Opaque, separator);
    m_CustomCNonce.setNull();
    ++m_NonceCount;
    return value;
}

}  // namespace Crypto
}  // namespace Ovra
