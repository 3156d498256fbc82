#pragma once

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestAuthenticationHandler.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>

namespace Meshtide {
namespace Test {

// Records what one THttpRequest signals, in order of arrival, while it lives.
class RequestProbe {
public:
    explicit RequestProbe(THttpRequest& request, bool collectData = true);

    bool waitDone(int timeoutMs = 15000) const;

    int fDone = 0;
    bool fError = false;
    int fReadyReads = 0;
    int fHeaders = 0;
    int fStopTimeouts = 0;
    QByteArray fData;
    // Names of the signals, as they came.
    QStringList fOrder;
    // Runs inside the slot of sigDone.
    std::function<void()> fOnDone;

private:
    QObject fContext;  // the connections end with the probe
};

// A handler that answers as a test tells it and records every question.
class ScriptedHandler : public VHttpRequestAuthenticationHandler {
public:
    struct TCertificateQuestion {
        QSslError::SslError fError;
        QString fIssuer;
        QString fValidFrom;
        QString fValidTo;
        QString fSubject;
    };

    bool GetAuthParams(const QString& realm, bool proxy, QString& user, QString& password) override;
    bool AcceptSslErrors(QSslError::SslError error, const QString& issuer, const QString& validFrom,
                         const QString& validTo, const QString& subject) override;

    void SetCredentials(const QString& user, const QString& password);
    void SetAcceptCertificates(bool accept);
    QStringList CredentialQuestions() const;
    QList<TCertificateQuestion> CertificateQuestions() const;
    // Something to record from the test, in the same order as the questions.
    void Note(const QString& text);
    QStringList Events() const;

private:
    mutable QMutex fLock;
    QString fUser;
    QString fPassword;
    bool fAcceptCertificates = false;
    QStringList fCredentialQuestions;
    QList<TCertificateQuestion> fCertificateQuestions;
    QStringList fEvents;
};

}  // namespace Test
}  // namespace Meshtide
