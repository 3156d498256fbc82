#include "ovra/crypto/authentication/digest.h"

#include <initializer_list>

#include "ovra/core/log.h"
#include "ovra/crypto/md5.h"
#include "ovra/random/random.h"

OVRA_LOG_SOURCE("ovra/crypto/authentication/digest")

namespace Ovra {
namespace Crypto {
namespace Auth {
namespace Internal {

namespace {

constexpr unsigned char kNonceLength = 23;
constexpr unsigned char kQopAuth = 1;
constexpr unsigned char kQopAuthInt = 2;
constexpr int kMD5 = 0;
constexpr int kMD5Sess = 1;

Bytes join(std::initializer_list<const Bytes*> pieces) {
    Bytes text("", -1);
    bool first = true;
    for (const Bytes* piece : pieces) {
        if (!first) text << ':';
        text << *piece;
        first = false;
    }
    return text;
}

bool hasLineBreak(const Bytes& value) {
    return value.Find('\r') >= 0 || value.Find('\n') >= 0;
}

void appendQuoted(Bytes& out, const char* name, const Bytes& value) {
    out << name << "=\"";
    for (unsigned long i = 0; i < value.Length(); ++i) {
        const char c = value[i];
        if (c == '"' || c == '\\') out << '\\';
        out << c;
    }
    out << '"';
}

// A challenge value as received, without its quoted-string escapes ("\x"
// stands for x): what the server hashes.
Bytes unescaped(const Bytes& value) {
    if (value.Find('\\') < 0) return value;
    Bytes out("", -1);
    const char* p = value.Ptr();
    const unsigned long n = value.Length();
    for (unsigned long i = 0; i < n; ++i) {
        if (p[i] == '\\' && i + 1 < n) ++i;
        out.Append(p + i, 1);
    }
    return out;
}

void appendRaw(Bytes& out, const char* name, const Bytes& value) {
    out << name << "=\"" << value << '"';
}

}  // namespace

Bytes H(const Bytes& text) {
    MD5 md5;
    md5.Consume(text);
    return md5.Hash(false);
}

Bytes nonceCountText(unsigned int count) {
    Bytes text("", -1);
    Bytes::Formatter hex;
    text << hex.setOptions(16, 8, '0', false) << count;
    return text;
}

Bytes randomNonce() { return Random::hexString(kNonceLength); }

Bytes response(const DigestInput& in) {
    const Bytes realm = unescaped(in.realm);
    const Bytes nonce = unescaped(in.nonce);
    Bytes ha1 = H(join({&in.username, &realm, &in.password}));
    if (in.algorithm == kMD5Sess) ha1 = H(join({&ha1, &nonce, &in.cnonce}));

    const bool authInt = in.qopOptions & kQopAuthInt;
    Bytes ha2;
    if (authInt) {
        const Bytes bodyHash = H(in.body);
        ha2 = H(join({&in.method, &in.uri, &bodyHash}));
    } else {
        ha2 = H(join({&in.method, &in.uri}));
    }

    if (!in.qopOptions) return H(join({&ha1, &nonce, &ha2}));
    const Bytes nc = nonceCountText(in.nonceCount);
    const Bytes qop(authInt ? "auth-int" : "auth", -1);
    return H(join({&ha1, &nonce, &nc, &in.cnonce, &qop, &ha2}));
}

bool refusesLineBreaks(const DigestInput& in) {
    for (const Bytes* value : {&in.username, &in.uri, &in.cnonce}) {
        if (hasLineBreak(*value)) {
            OVRA_ERROR << "Digest credentials refused: a line break in the user name, URI or "
                          "client nonce";
            return true;
        }
    }
    return false;
}

Bytes credentials(const DigestInput& in, const Bytes& opaque, const char* separator) {
    Bytes value("Digest ", -1);
    appendQuoted(value, "username", in.username);
    value << separator;
    appendRaw(value, "realm", in.realm);
    value << separator;
    appendRaw(value, "nonce", in.nonce);
    value << separator;
    appendQuoted(value, "uri", in.uri);
    value << separator;
    appendRaw(value, "response", response(in));
    if (in.algorithm == kMD5Sess) value << separator << "algorithm=MD5-sess";
    else if (in.algorithm == kMD5) value << separator << "algorithm=MD5";
    if (!in.cnonce.isEmpty()) {
        value << separator;
        appendQuoted(value, "cnonce", in.cnonce);
    }
    if (!opaque.isEmpty()) {
        value << separator;
        appendRaw(value, "opaque", opaque);
    }
    if (in.qopOptions & kQopAuthInt) value << separator << "qop=auth-int";
    else if (in.qopOptions & kQopAuth) value << separator << "qop=auth";
    value << separator << "nc=" << nonceCountText(in.nonceCount);
    return value;
}

}  // namespace Internal
}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
