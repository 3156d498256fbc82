#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "meshtide/bvutils/qhttp.h"

// The record of a QHttpAuthenticator: credentials, the chosen method and the
// challenge it answers. The HTTP client reads challenges into it and asks it
// for the value of each request's Authorization field.
class QHttpAuthenticatorPrivate {
public:
    // The numeric order is the order of preference.
    enum Method {
        MethodNone,
        MethodBasic,
        MethodPlain,
        MethodLogin,
        MethodNtlm,
        MethodCramMd5,
        MethodDigestMd5
    };
    enum Phase { PhaseStart, PhaseNegotiate, PhaseDone, PhaseInvalid };

    using THeaderPairs = QList<QPair<QByteArray, QByteArray>>;
    using TChallengeParameters = QHash<QByteArray, QByteArray>;
    // Seams for test vectors; null restores the real source.
    using TClientNonceSource = QByteArray (*)();
    // Answers the NTLM time: 100-ns intervals since 1601-01-01 UTC.
    using TNtlmClock = quint64 (*)();

    QHttpAuthenticatorPrivate();
    QHttpAuthenticatorPrivate(const QHttpAuthenticatorPrivate& other);
    QHttpAuthenticatorPrivate& operator=(const QHttpAuthenticatorPrivate&) = delete;

    // Null for a null authenticator.
    static QHttpAuthenticatorPrivate* getPrivate(QHttpAuthenticator& authenticator);

    void parseHttpResponse(const QHttpResponseHeader& response, bool isProxy);
    void parseHttpResponse(const THeaderPairs& values, bool isProxy);
    static TChallengeParameters parseDigestAuthenticationChallenge(const QByteArray& challenge);

    // The value of the next request's Authorization field; advances the phase.
    QByteArray calculateResponse(const QByteArray& requestMethod, const QByteArray& path);
    // The Digest parameter list, or empty when a user name or path would break
    // the header.
    QByteArray digestMd5Response(const QByteArray& challenge, const QByteArray& requestMethod,
                                 const QByteArray& path);

    // Splits "domain\\user" into the NTLM user domain and extracted user.
    void splitNtlmUser();

    static void setClientNonceSource(TClientNonceSource source);
    static void setNtlmClock(TNtlmClock clock);
    static quint64 ntlmTime();

    QAtomicInt fRef;
    QString fUser;
    QString fExtractedUser;
    QString fPassword;
    QHash<QString, QVariant> fOptions;
    Method fMethod = MethodNone;
    QString fRealm;
    QByteArray fChallenge;
    Phase fPhase = PhaseStart;
    QByteArray fClientNonce;
    int fNonceCount = 0;
    QString fWorkstation;
    QString fUserDomain;
};

// HMAC-MD5 (RFC 2104, 64-byte block). The key is left in its zero-padded
// 64-byte form, replaced first by its MD5 digest when longer than a block.
QByteArray qEncodeHmacMd5(QByteArray& key, const QByteArray& message);
