#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace Auth {
namespace Internal {

// What one Digest response (RFC 2617) is computed from.
struct DigestInput {
    Bytes username;
    Bytes realm;
    Bytes password;
    Bytes nonce;
    Bytes cnonce;
    Bytes method;
    Bytes uri;
    Bytes body;
    int algorithm;             // 0 MD5, 1 MD5-sess
    unsigned char qopOptions;  // as used: auth-int already dropped for an empty body
    unsigned int nonceCount;
};

// The 32 lowercase hexadecimal digits of the MD5 of text.
Bytes H(const Bytes& text);
// The request digest of RFC 2617 section 3.2.2.1, over the realm and nonce
// without their quoted-string escapes.
Bytes response(const DigestInput& in);
// The nonce count as 8 lowercase hexadecimal digits.
Bytes nonceCountText(unsigned int count);
// A fresh client nonce or nonce: 23 random hexadecimal digits.
Bytes randomNonce();

// Our own values (user name, URI, client nonce) go out as quoted strings
// with escapes; a line break in one would end the header early, so such
// credentials are refused with a log line.
bool refusesLineBreaks(const DigestInput& in);

// The Digest credentials: username, realm, nonce, uri, response, algorithm,
// cnonce (when there is one), opaque (when there is one), qop and nc, each
// comma followed by the separator. Values from the server's challenge go
// back exactly as received.
Bytes credentials(const DigestInput& in, const Bytes& opaque, const char* separator);

}  // namespace Internal
}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
