#include "ovra/crypto/authentication/state.h"

#include "ovra/core/log.h"
#include "ovra/crypto/authentication/digest.h"

OVRA_LOG_SOURCE("ovra/crypto/authentication/state")

namespace Ovra {
namespace Crypto {
namespace Auth {

State::State() : m_HasChallenge(false) {}

bool State::Initialize(const Bytes& username, const Bytes& password) {
    m_Username = username;
    m_Password = password;
    return true;
}

bool State::setChallenge(const Challenge& challenge) {
    m_Challenge = challenge;
    m_HasChallenge = true;
    return true;
}

bool State::updateState(const Info& info) {
    m_Challenge.nonce = info.nextNonce;
    return true;
}

Bytes State::generateResponse(const Bytes& uri, const Bytes& method, const Bytes& body,
                              const Bytes& cnonce) {
    if (uri.isEmpty() || method.isEmpty()) return Bytes();
    unsigned char qop = m_Challenge.qopOptions;
    if (body.isEmpty()) qop &= static_cast<unsigned char>(~Challenge::QopAuthInt);
    if (m_Challenge.nonce.isEmpty()) m_Challenge.nonce = Internal::randomNonce();
    const Bytes clientNonce = cnonce.isEmpty() ? Internal::randomNonce() : cnonce;
    if (m_Challenge.algorithm == Challenge::MD5Sess && !qop) {
        OVRA_ERROR << "MD5-sess needs qop in the challenge!";
        return Bytes();
    }

    Internal::DigestInput in{m_Username,        m_Challenge.realm, m_Password,
                             m_Challenge.nonce, clientNonce,       method,
                             uri,               body,              m_Challenge.algorithm,
                             qop,               m_Challenge.nonceCount};
    if (Internal::refusesLineBreaks(in)) return Bytes();
    ++m_Challenge.nonceCount;
    return Internal::credentials(in, m_Challenge.opaque, ", ");
}

}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
