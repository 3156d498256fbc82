#pragma once

#include "ovra/core/refcount.h"
#include "ovra/crypto/authentication/state.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

// Which challenges a credential answers: 401 ones in Authorization, 407
// ones in Proxy-Authorization.
enum AuthType {
    AuthServer = 0,
    AuthProxy = 1,
};

// The user's credentials for one realm ("*" for any) and kind; the digest
// state keeps the realm's last challenge.
class AuthenticatorPtr : public Core::RefCountable {
public:
    AuthenticatorPtr(const Bytes& realm, AuthType kind, const Bytes& username,
                     const Bytes& password);
    ~AuthenticatorPtr() override;

    Crypto::Auth::State& getState() { return m_State; }
    const Bytes& Realm() const { return m_Realm; }
    AuthType Kind() const { return m_Kind; }

private:
    Crypto::Auth::State m_State;
    Bytes m_Realm;
    AuthType m_Kind;
};

}  // namespace Sip
}  // namespace Ovra
