#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace Auth {

// One parsed WWW-Authenticate or Proxy-Authenticate value.
struct Challenge {
    enum Scheme { Basic = 0, Digest = 1 };
    enum QopOption { QopAuth = 1, QopAuthInt = 2 };
    enum Algorithm { MD5 = 0, MD5Sess = 1 };

    Challenge();

    // True when the whole value is a challenge. Values are stored while the
    // text is read, so a failed parse keeps those read before the failure.
    bool Consume(const Bytes& data);

    int scheme;
    Bytes realm;
    Bytes nonce;
    Bytes opaque;
    unsigned char qopOptions;
    int algorithm;
    bool stale;
    unsigned int nonceCount;
};

// One parsed Authentication-Info value.
struct Info {
    Info();

    bool Consume(const Bytes& data);

    Bytes nextNonce;
    unsigned char qopOptions;
    unsigned int nonceCount;
};

namespace Internal {

// Where a parse stores what it reads; Challenge and Authenticator each point
// these at their own fields.
struct ChallengeTarget {
    int* scheme;
    Bytes* realm;
    Bytes* nonce;
    Bytes* opaque;
    unsigned char* qopOptions;
    int* algorithm;
    bool* stale;
};

struct InfoTarget {
    Bytes* nextNonce;
    unsigned char* qopOptions;
    unsigned int* nonceCount;
};

// The failure texts differ between the readers; the languages do not.
bool parseChallenge(const Bytes& data, const ChallengeTarget& target, const char* errorText,
                    const char* incompleteText);
bool parseAuthInfo(const Bytes& data, const InfoTarget& target, const char* errorText,
                   const char* incompleteText);

}  // namespace Internal

}  // namespace Auth
}  // namespace Crypto
}  // namespace Ovra
