#include "meshtide/bvutils/ConnCheck.h"

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/WebServices.h"

#include <QTimer>

namespace {

// The proxy as log texts name it.
QString proxyLabel(const TWebAddress& proxy) {
    if (proxy.IsEmpty()) return QStringLiteral("direct");
    unsigned short port = 0;
    const QString host = proxy.GetAddress(port);
    return host + QLatin1Char(':') + QString::number(port);
}

void logNetwork(ELogType type, const QString& text) {
    TLogger::instance()->log(type, text, TSettings::ksNetwork);
}

// Back-end codes of authentication the HTTP client could not satisfy.
constexpr int kAuthenticationRequired = 8;
constexpr int kProxyAuthenticationRequired = 9;

}  // namespace

TConnCheck::TConnCheck(QObject* parent) : QObject(parent) {}

TConnCheck::~TConnCheck() = default;

bool TConnCheck::CheckUrl(QUrl url, const TWebAddress& proxy, int timeout) {
    if (!fTimer) {
        fTimer = new QTimer(this);
        fTimer->setSingleShot(true);
        connect(fTimer, &QTimer::timeout, this, &TConnCheck::OnTimeout);
    }
    if (!url.isValid()) return false;

    if (fRequest) fRequest->Shutdown();
    fRequest = new THttpRequest(this);
    connect(fRequest, &THttpRequest::sigDone, this, &TConnCheck::OnRequestDone);
    // The time-out does not run while the user is asked.
    connect(fRequest, &THttpRequest::sigStopTimeoutForUserPrompt, fTimer, &QTimer::stop);

    url.setPath(GetConfServerPath(ksSrvMethod_EnumServices));
    logNetwork(eLogInfo, QStringLiteral("Connection check to %1 via %2")
                             .arg(url.toString(), proxyLabel(proxy)));
    fTimer->start(timeout);
    if (!fRequest->Initialize(proxy) || !fRequest->SetUrl(url, THttpRequest::eGet) ||
        !fRequest->SubmitRequest(QString())) {
        fTimer->stop();
        fRequest->Shutdown();
        fRequest = nullptr;
        return false;
    }
    return true;
}

void TConnCheck::OnRequestDone(bool error) {
    fTimer->stop();
    QList<QSslError> sslErrors;
    const bool refused = fRequest->GetResponseSslErrors(sslErrors) || fRequest->WasCancelled();
    bool success = false;
    int code = 0;
    int retry = 1;
    if (error) {
        code = fRequest->GetResponseError();
        if (refused) {
            retry = 0;
        } else if (code == kAuthenticationRequired || code == kProxyAuthenticationRequired) {
            retry = 2;
        }
    } else {
        const QHttpResponseHeader response = fRequest->GetResponseHeaders();
        if (response.isValid()) {
            code = response.statusCode();
            success = code < 400 || code == 400 || code == 404 || code == 503;
        } else if (refused) {
            retry = 0;
        }
    }

    const QString url = fRequest->GetUrl().toString();
    const QString via = proxyLabel(fRequest->GetProxyAddress());
    if (success) {
        logNetwork(eLogInfo, QStringLiteral("Connection check to %1 via %2 succeeded").arg(url, via));
    } else {
        logNetwork(eLogWarning, QStringLiteral("Connection check to %1 via %2 failed! Error=%3, retry=%4")
                                    .arg(url, via)
                                    .arg(code)
                                    .arg(retry));
    }
    emit sigCanConnect(success, code, retry);
}

void TConnCheck::OnTimeout() {
    if (!fRequest) return;
    logNetwork(eLogWarning, QStringLiteral("Connection check to %1 via %2 timed out!")
                                .arg(fRequest->GetUrl().toString(),
                                     proxyLabel(fRequest->GetProxyAddress())));
    fRequest->Shutdown();
    fRequest = nullptr;
    emit sigCanConnect(false, 0, 1);
}
