#pragma once

#include "ovra/crypto/authentication/challenge.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace Auth {

// Digest credentials for one challenged realm: fed with the realm's latest
// challenge, it answers every request that goes to that realm.
class State {
public:
    State();

    bool Initialize(const Bytes& username, const Bytes& password);
    // Takes every field of the challenge; the nonce count starts again.
    bool setChallenge(const Challenge& challenge);
    // Takes the next nonce; the nonce count runs on.
    bool updateState(const Info& info);
    bool hasChallenge() const { return m_HasChallenge; }
    const Challenge& challenge() const { return m_Challenge; }

    // The Authorization or Proxy-Authorization value, null when the URI or
    // method is empty, MD5-sess comes without qop, or a value of ours holds
    // a line break. An empty cnonce gets a random one.
    Bytes generateResponse(const Bytes& uri, const Bytes& method, const Bytes& body,
                           const Bytes& cnonce);

private:
    Challenge m_Challenge;
    Bytes m_Username;
    Bytes m_Password;
    bool m_HasChallenge;
};

}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
