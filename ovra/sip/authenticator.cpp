#include "ovra/sip/authenticator.h"

namespace Ovra {
namespace Sip {

AuthenticatorPtr::AuthenticatorPtr(const Bytes& realm, AuthType kind, const Bytes& username,
                                   const Bytes& password)
    : m_Realm(realm), m_Kind(kind) {
    m_State.Initialize(username, password);
}

AuthenticatorPtr::~AuthenticatorPtr() = default;

}  // namespace Sip
}  // namespace Ovra
