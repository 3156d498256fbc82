#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {

// A self-contained client of Basic and Digest authentication: configured
// through setters, it reads challenges and Authentication-Info values itself
// and writes the Authorization value.
class Authenticator {
public:
    // Style 1 breaks the Digest value after each comma; any other value keeps
    // it on one line.
    enum style_t : int { SingleLine = 0, MultiLine = 1 };
    // Any other type produces no credentials.
    enum type_map : int { Basic = 0, Digest = 1 };

    Authenticator();

    bool Initialize(type_map type);

    void setQop(unsigned char qop);
    void setUsername(const Bytes& username);
    void setPassword(const Bytes& password);
    void setNonce(const Bytes& nonce);
    void setRealm(const Bytes& realm);
    void setEntityUri(const Bytes& uri);
    void setEntityBody(const Bytes& body);
    void setMethod(const Bytes& method);
    // Serves the next Digest value only.
    void setCustomCNonce(const Bytes& cnonce);
    void setStyle(style_t style);
    void randomNonce();
    void randomCNonce();

    bool isDigestInitialized() const { return m_DigestInitialized; }
    bool Stale() const { return m_Stale; }
    Bytes Realm() const { return m_Realm; }
    // 0: auth-int alone, 1: auth and auth-int, 2: no auth-int.
    int wantsAuthInt() const;

    bool ConsumeChallenge(const Bytes& challenge);
    bool ConsumeAuthInfo(const Bytes& info);

    Bytes generateAuthResponse();
    Bytes generateBasicResponse();
    // Null for MD5-sess without qop, or when the user name, URI or client
    // nonce holds a line break.
    Bytes generateDigestResponse();

private:
    style_t m_Style;
    type_map m_Type;
    Bytes m_Realm;
    Bytes m_Nonce;
    Bytes m_Opaque;
    unsigned char m_Qop;
    int m_Algorithm;
    bool m_Stale;
    unsigned int m_NonceCount;
    bool m_DigestInitialized;
    Bytes m_CustomCNonce;
    Bytes m_Username;
    Bytes m_Password;
    Bytes m_EntityUri;
    Bytes m_EntityBody;
    Bytes m_Method;
};

}  // namespace Crypto
}  // namespace Ovra
