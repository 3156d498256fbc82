// Readers of WWW-Authenticate / Proxy-Authenticate challenges and of
// Authentication-Info values. Where a piece of input fits more than one rule
// (a listed parameter is also an unknown token parameter, a backslash before
// a quote may escape it or end the value) the machine follows every reading
// at once; a value is stored when the byte after it continues some reading.
#include "ovra/crypto/authentication/challenge.h"

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ovra/crypto/authentication/challenge")

namespace Ovra {
namespace Crypto {
namespace Auth {

namespace {

// The bytes of [from, to), empty (not null) when there are none.
Bytes rawValue(const unsigned char* from, const unsigned char* to) {
    if (to <= from) return Bytes("", -1);
    return Bytes(from, static_cast<int>(to - from));
}

bool sameWord(const unsigned char* from, const unsigned char* to, const char* word) {
    return Bytes::Use(reinterpret_cast<const char*>(from), static_cast<int>(to - from))
        .caseInsensitiveAsciiCompare(Bytes::Use(word, -1));
}

unsigned char qopBit(const unsigned char* from, const unsigned char* to) {
    if (sameWord(from, to, "auth")) return Challenge::QopAuth;
    if (sameWord(from, to, "auth-int")) return Challenge::QopAuthInt;
    return 0;
}

unsigned int hexNumber(const unsigned char* from, const unsigned char* to) {
    unsigned int value = 0;
    for (; from < to; ++from) {
        const unsigned char c = *from;
        value = value << 4 | static_cast<unsigned int>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// Logs the failure: the offending byte and the rest, or the early end.
bool finish(const Bytes& data, const unsigned char* p, const unsigned char* pe, bool failed,
            bool accepted, const char* errorText, const char* incompleteText) {
    if (failed) {
        OVRA_WARN << errorText
                  << Bytes::Use(reinterpret_cast<const char*>(p), static_cast<int>(pe - p));
        return false;
    }
    if (!accepted || data.isEmpty()) {
        OVRA_WARN << incompleteText;
        return false;
    }
    return true;
}

%%{
    machine common;
    alphtype unsigned char;

    WSP = [ \t];
    line_break = '\r'? '\n';
    list_sep = ( WSP | line_break WSP )*;
    EQ = WSP* '=' WSP*;
    qdtext = '\t' | 0x20..0x21 | 0x23..0x7E | 0x80..0xFF | line_break WSP;
    quoted_content = ( qdtext | '\\' any )*;
    quoted = '"' quoted_content '"';
    token_char = 0x21 | 0x23..0x27 | 0x2A..0x2B | 0x2D..0x2E | 0x30..0x39 | 0x41..0x5A
               | 0x5C | 0x5E..0x7A | 0x7C | 0x7E | 0x80..0xFF;
    token = token_char+;
    LHEX = [0-9a-f];
}%%

%%{
    machine challenge;
    include common;

    action set_digest { *target.scheme = Challenge::Digest; }
    action set_basic { *target.scheme = Challenge::Basic; }
    action mark_realm { realmStart = p + 1; }
    action store_realm { *target.realm = rawValue(realmStart, p - 1); }
    action mark_nonce { nonceStart = p + 1; }
    action store_nonce { *target.nonce = rawValue(nonceStart, p - 1); }
    action mark_opaque { opaqueStart = p + 1; }
    action store_opaque { *target.opaque = rawValue(opaqueStart, p - 1); }
    action mark_qop { qopStart = p; }
    action store_qop { *target.qopOptions |= qopBit(qopStart, p); }
    action stale_true { *target.stale = true; }
    action stale_false { *target.stale = false; }
    action mark_algorithm { algorithmStart = p; }
    action store_algorithm {
        if (sameWord(algorithmStart, p, "MD5")) *target.algorithm = Challenge::MD5;
        else if (sameWord(algorithmStart, p, "MD5-sess")) *target.algorithm = Challenge::MD5Sess;
    }

    scheme_sep = line_break? WSP+;

    realm = ( 'realm'i EQ '"' @mark_realm quoted_content '"' ) %store_realm;
    nonce = ( 'nonce'i EQ '"' @mark_nonce quoted_content '"' ) %store_nonce;
    opaque = ( 'opaque'i EQ '"' @mark_opaque quoted_content '"' ) %store_opaque;
    domain = 'domain'i EQ '"' ( 0x20..0x7E | 0x80..0xFF )* '"';
    qop_item = token >mark_qop %store_qop;
    qop = 'qop'i EQ '"' qop_item ( list_sep ',' list_sep qop_item )* '"';
    stale = 'stale'i EQ ( 'true'i %stale_true | 'false'i %stale_false );
    algorithm = 'algorithm'i EQ ( token >mark_algorithm %store_algorithm );
    other = token '=' ( token | quoted );

    param = realm | nonce | opaque | domain | qop | stale | algorithm | other;

    digest_challenge = 'Digest'i %set_digest scheme_sep param ( list_sep ',' list_sep param )* WSP*;
    basic_challenge = 'Basic'i %set_basic scheme_sep realm;

    main := digest_challenge | basic_challenge;

    write data;
}%%

%%{
    machine auth_info;
    include common;

    action mark_nextnonce { nextNonceStart = p + 1; }
    action store_nextnonce { *target.nextNonce = rawValue(nextNonceStart, p - 1); }
    action mark_qop { qopStart = p; }
    action store_qop { *target.qopOptions |= qopBit(qopStart, p); }
    action mark_nc { ncStart = p; }
    action store_nc { *target.nonceCount = hexNumber(ncStart, p); }

    nextnonce = ( 'nextnonce'i EQ '"' @mark_nextnonce quoted_content '"' ) %store_nextnonce;
    message_qop = 'qop'i EQ ( token >mark_qop %store_qop );
    response_auth = 'rspauth'i EQ '"' LHEX* '"';
    cnonce = 'cnonce'i EQ quoted;
    nonce_count = 'nc'i EQ ( LHEX{8} >mark_nc %store_nc );

    ainfo = nextnonce | message_qop | response_auth | cnonce | nonce_count;

    main := ainfo ( list_sep ',' list_sep ainfo )* WSP*;

    write data;
}%%

}  // namespace

namespace Internal {

bool parseChallenge(const Bytes& data, const ChallengeTarget& target, const char* errorText,
                    const char* incompleteText) {
    OVRA_ASSERT(!data.isEmpty(), "Data is empty");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.Ptr());
    const unsigned char* pe = p + data.Length();
    const unsigned char* eof = pe;
    const unsigned char* realmStart = p;
    const unsigned char* nonceStart = p;
    const unsigned char* opaqueStart = p;
    const unsigned char* qopStart = p;
    const unsigned char* algorithmStart = p;
    int cs = challenge_start;
    if (p) {
        %% machine challenge;
        %% write exec;
    }
    return finish(data, p, pe, cs == challenge_error, cs >= challenge_first_final, errorText,
                  incompleteText);
}

bool parseAuthInfo(const Bytes& data, const InfoTarget& target, const char* errorText,
                   const char* incompleteText) {
    OVRA_ASSERT(!data.isEmpty(), "Data is empty");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.Ptr());
    const unsigned char* pe = p + data.Length();
    const unsigned char* eof = pe;
    const unsigned char* nextNonceStart = p;
    const unsigned char* qopStart = p;
    const unsigned char* ncStart = p;
    int cs = auth_info_start;
    if (p) {
        %% machine auth_info;
        %% write exec;
    }
    return finish(data, p, pe, cs == auth_info_error, cs >= auth_info_first_final, errorText,
                  incompleteText);
}

}  // namespace Internal

Challenge::Challenge()
    : scheme(Digest), qopOptions(0), algorithm(MD5), stale(false), nonceCount(1) {}

bool Challenge::Consume(const Bytes& data) {
    qopOptions = 0;
    algorithm = MD5;
    const Internal::ChallengeTarget target{&scheme, &realm, &nonce,  &opaque,
                                           &qopOptions, &algorithm, &stale};
    return Internal::parseChallenge(data, target, "Error parsing authorization challenge: ",
                                    "Authorization challenge parse incomplete");
}

Info::Info() : qopOptions(0), nonceCount(0) {}

bool Info::Consume(const Bytes& data) {
    qopOptions = 0;
    const Internal::InfoTarget target{&nextNonce, &qopOptions, &nonceCount};
    return Internal::parseAuthInfo(data, target, "Error parsing Authentication-Info: ",
                                   "Authentication-Info parse incomplete");
}

}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
