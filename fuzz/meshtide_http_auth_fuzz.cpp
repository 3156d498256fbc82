// Feeds arbitrary challenges to the HTTP authenticator: each input line is one
// WWW-Authenticate value, a line starting with "NTLM!" carries raw type-2
// bytes that are Base64-coded before they reach the authenticator. Reading
// the challenges and computing two responses must never read past a message.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "meshtide/bvutils/qhttpauthenticator_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));

    QHttpAuthenticatorPrivate::THeaderPairs challenges;
    for (const QByteArray& line : input.split('\n')) {
        const QByteArray value =
            line.startsWith("NTLM!") ? "NTLM " + line.mid(5).toBase64() : line;
        challenges.append(qMakePair(QByteArray("WWW-Authenticate"), value));
    }

    QHttpAuthenticatorPrivate::parseDigestAuthenticationChallenge(input);

    QHttpAuthenticator authenticator;
    authenticator.setUser(QStringLiteral("Domain\\User"));
    authenticator.setPassword(QStringLiteral("Password"));
    QHttpAuthenticatorPrivate* record = QHttpAuthenticatorPrivate::getPrivate(authenticator);
    record->parseHttpResponse(challenges, false);
    record->calculateResponse("GET", "/index.html");
    record->parseHttpResponse(challenges, true);
    record->calculateResponse("POST", "/");
    return 0;
}
