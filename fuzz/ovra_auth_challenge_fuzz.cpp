// Challenge and Authentication-Info readers: any input, no crash, no read
// outside the value.
#include <cstddef>
#include <cstdint>

#include "ovra/crypto/authentication/authenticator.h"
#include "ovra/crypto/authentication/challenge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data),
                                               static_cast<int>(size));
    Ovra::Crypto::Auth::Challenge challenge;
    challenge.Consume(text);
    Ovra::Crypto::Auth::Info info;
    info.Consume(text);
    Ovra::Crypto::Authenticator authenticator;
    if (authenticator.ConsumeChallenge(text) || authenticator.ConsumeAuthInfo(text)) {
        authenticator.setEntityUri(Ovra::Bytes("sip:a", -1));
        authenticator.setMethod(Ovra::Bytes("INVITE", -1));
        authenticator.generateAuthResponse();
    }
    return 0;
}
