#include "tests/meshtide/support/request_probe.h"

#include "tests/support/event_loop_runner.h"
#include "meshtide/bvutils/ThreadLocks.h"


namespace Meshtide {
namespace Test {

RequestProbe::RequestProbe(THttpRequest& request, bool collectData) {
    THttpRequest* source = &request;
    QObject::connect(source, &THttpRequest::sigDone, &fContext, [this](bool error) {
        ++fDone;
        fError = error;
        fOrder << QStringLiteral("done");
        if (fOnDone) fOnDone();
    });
    QObject::connect(source, &THttpRequest::sigReadyRead, &fContext, [this, source, collectData](const QHttpResponseHeader&) {
        ++fReadyReads;
        fOrder << QStringLiteral("readyRead");
        if (collectData) fData += source->GetResponseData();
    });
    QObject::connect(source, &THttpRequest::sigResponseHeaderReceived, &fContext, [this](const QHttpResponseHeader&) {
        ++fHeaders;
        fOrder << QStringLiteral("header");
    });
    QObject::connect(source, &THttpRequest::sigStopTimeoutForUserPrompt, &fContext, [this] {
        ++fStopTimeouts;
        fOrder << QStringLiteral("stopTimeout");
    });
}

bool RequestProbe::waitDone(int timeoutMs) const {
    return TestSupport::spinUntil([this] { return fDone > 0; }, timeoutMs);
}

bool ScriptedHandler::GetAuthParams(const QString& realm, bool proxy, QString& user,
                                    QString& password) {
    TMutexLocker lock(&fLock);
    fCredentialQuestions << realm + (proxy ? QStringLiteral(" (proxy)") : QString());
    fEvents << QStringLiteral("credentials ") + realm;
    if (fUser.isEmpty()) return false;
    user = fUser;
    password = fPassword;
    return true;
}

bool ScriptedHandler::AcceptSslErrors(QSslError::SslError error, const QString& issuer,
                                      const QString& validFrom, const QString& validTo,
                                      const QString& subject) {
    TMutexLocker lock(&fLock);
    fCertificateQuestions << TCertificateQuestion{error, issuer, validFrom, validTo, subject};
    fEvents << QStringLiteral("certificate %1").arg(int(error));
    return fAcceptCertificates;
}

void ScriptedHandler::SetCredentials(const QString& user, const QString& password) {
    TMutexLocker lock(&fLock);
    fUser = user;
    fPassword = password;
}

void ScriptedHandler::SetAcceptCertificates(bool accept) {
    TMutexLocker lock(&fLock);
    fAcceptCertificates = accept;
}

QStringList ScriptedHandler::CredentialQuestions() const {
    TMutexLocker lock(&fLock);
    return fCredentialQuestions;
}

QList<ScriptedHandler::TCertificateQuestion> ScriptedHandler::CertificateQuestions() const {
    TMutexLocker lock(&fLock);
    return fCertificateQuestions;
}

void ScriptedHandler::Note(const QString& text) {
    TMutexLocker lock(&fLock);
    fEvents << text;
}

QStringList ScriptedHandler::Events() const {
    TMutexLocker lock(&fLock);
    return fEvents;
}

}  // namespace Test
}  // namespace Meshtide
