#include "meshtide/bvutils/CertificateDecision.h"

#include "meshtide/bvutils/HttpRequestAuthenticationHandler.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QDateTime>
#include <QMutex>
#include <QSslCertificate>

#include <vector>

namespace {

struct TAcceptance {
    QString fHost;
    QSslCertificate fCertificate;
    QSslError::SslError fError;
};

QMutex fgLock;
std::vector<TAcceptance> fgAccepted;

bool isAccepted(const QString& host, const QSslError& error) {
    for (const TAcceptance& acceptance : fgAccepted) {
        if (acceptance.fError == error.error() &&
            acceptance.fHost.compare(host, Qt::CaseInsensitive) == 0 &&
            acceptance.fCertificate == error.certificate()) {
            return true;
        }
    }
    return false;
}

bool allAccepted(const QString& host, const QList<QSslError>& errors) {
    TMutexLocker lock(&fgLock);
    for (const QSslError& error : errors) {
        if (!isAccepted(host, error)) return false;
    }
    return true;
}

bool ask(VHttpRequestAuthenticationHandler* handler, const QSslError& error) {
    const QSslCertificate certificate = error.certificate();
    return handler->AcceptSslErrors(
        error.error(), certificate.issuerInfo(QSslCertificate::Organization).value(0),
        certificate.effectiveDate().date().toString(Qt::TextDate),
        certificate.expiryDate().date().toString(Qt::TextDate),
        certificate.subjectInfo(QSslCertificate::CommonName).value(0));
}

}  // namespace

bool TCertificateDecision::Accept(const QString& host, const QList<QSslError>& errors,
                                  VHttpRequestAuthenticationHandler* handler,
                                  const std::function<void()>& beforeAsking) {
    if (errors.isEmpty()) return false;
    if (allAccepted(host, errors)) return true;
    if (!handler) return false;

    // The handler may take its time: no lock while it answers.
    beforeAsking();
    QList<QSslError::SslError> asked;
    for (const QSslError& error : errors) {
        if (asked.contains(error.error())) continue;
        {
            TMutexLocker lock(&fgLock);
            if (isAccepted(host, error)) continue;
        }
        asked << error.error();
        if (!ask(handler, error)) return false;
    }
    TMutexLocker lock(&fgLock);
    for (const QSslError& error : errors) {
        if (!isAccepted(host, error)) {
            fgAccepted.push_back(TAcceptance{host, error.certificate(), error.error()});
        }
    }
    return true;
}
