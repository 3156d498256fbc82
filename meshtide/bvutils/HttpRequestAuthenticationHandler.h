#pragma once

#include <QSslError>
#include <QString>

// Implemented by the embedding application: answers the credential prompts
// and certificate questions of the HTTP layer. May be called on any thread
// that makes requests, so implementations must be thread-safe.
class VHttpRequestAuthenticationHandler {
public:
    virtual ~VHttpRequestAuthenticationHandler() = default;

    // Credentials for the realm of a proxy (proxy true) or a server; false
    // gives up.
    virtual bool GetAuthParams(const QString& realm, bool proxy, QString& user,
                               QString& password) = 0;
    // Whether to accept a server certificate that failed verification: the
    // error, the issuer's first organisation, the validity dates (Qt's text
    // date form) and the subject's first common name.
    virtual bool AcceptSslErrors(QSslError::SslError error, const QString& issuer,
                                 const QString& validFrom, const QString& validTo,
                                 const QString& subject) = 0;
};
