#include "meshtide/bvutils/HttpRequestQHttpHelper.h"

#include "meshtide/bvutils/CertificateDecision.h"
#include "meshtide/bvutils/HttpLogMasking.h"
#include "meshtide/bvutils/HttpRequestAuthenticationHandler.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/HttpTrace.h"
#include "meshtide/bvutils/WebServices.h"

#include <QAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

const char* const kSource = "meshtide/bvutils/HttpRequestQHttpHelper";

// Scheme kind, host and port of a prepared URL; a URL without a port takes
// its scheme's.
struct TEndpoint {
    bool https = false;
    QString host;
    int port = 80;

    static TEndpoint Of(const QUrl& url) {
        TEndpoint endpoint;
        if (!url.isValid()) return endpoint;
        endpoint.https = url.scheme() == ksScheme_Https;
        endpoint.host = url.host();
        endpoint.port = url.port(endpoint.https ? 443 : 80);
        return endpoint;
    }
    bool operator==(const TEndpoint& other) const {
        return https == other.https && host == other.host && port == other.port;
    }
};

QString methodOf(THttpRequest::EHttpRequestType type) {
    switch (type) {
    case THttpRequest::eHead:
        return QStringLiteral("HEAD");
    case THttpRequest::ePost:
        return QStringLiteral("POST");
    case THttpRequest::ePut:
        return QStringLiteral("PUT");
    case THttpRequest::eDelete:
        return QStringLiteral("DELETE");
    case THttpRequest::eGet:
        break;
    }
    return QStringLiteral("GET");
}

// Our own authenticator keeps the realm among the options.
QString realmOf(const QAuthenticator* auth) {
    return auth->realm().isEmpty() ? auth->option(QStringLiteral("realm")).toString()
                                   : auth->realm();
}

}  // namespace

THttpRequestQHttpHelper::THttpRequestQHttpHelper(THttpRequest* owner, QObject* parent)
    : VHttpRequestHelper(owner, parent) {}

THttpRequestQHttpHelper::~THttpRequestQHttpHelper() { DropSocket(); }

void THttpRequestQHttpHelper::DropSocket() {
    if (!fSocket) return;
    fSocket->blockSignals(true);
    fSocket->abort();
    fSocket->deleteLater();
    fSocket = nullptr;
}

bool THttpRequestQHttpHelper::Initialize(const TWebAddress& proxy) {
    VHttpRequestHelper::Initialize(proxy);
    if (fHttp) {
        fHttp->disconnect();
        fHttp->deleteLater();
    }
    fHttp = new QHttp(this);
    connect(fHttp, &QHttp::authenticationRequired, this,
            &THttpRequestQHttpHelper::OnAuthenticationRequired);
    connect(fHttp, &QHttp::proxyAuthenticationRequired, this,
            &THttpRequestQHttpHelper::OnProxyAuthenticationRequired);
    connect(fHttp, &QHttp::responseHeaderReceived, this,
            &THttpRequestQHttpHelper::OnResponseHeaderReceived);
    connect(fHttp, &QHttp::readyRead, this, &THttpRequestQHttpHelper::OnReadyRead);
    connect(fHttp, &QHttp::sslErrors, this, &THttpRequestQHttpHelper::OnSslErrors);
    connect(fHttp, &QHttp::requestFinished, this, &THttpRequestQHttpHelper::OnRequestDone);
    connect(fHttp, &QHttp::dataSendProgress, this, &THttpRequestQHttpHelper::OnDataSendProgress);
    connect(fHttp, &QHttp::dataReadProgress, this, &THttpRequestQHttpHelper::OnDataReadProgress);
    if (!proxy.IsEmpty()) {
        quint16 port = 0;
        const QString host = proxy.GetAddress(port);
        fHttp->setProxy(host, port, QString(), QString());
    }
    return true;
}

bool THttpRequestQHttpHelper::SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type) {
    HTTP_DEBUG() << "THttpRequestQHttpHelper::SetUrl(" << HttpLogMasking::Url(url) << ","
                 << int(type) << ")";
    const TEndpoint before = TEndpoint::Of(Url());
    if (!VHttpRequestHelper::SetUrl(url, type)) return false;
    const TEndpoint now = TEndpoint::Of(Url());
    if (!(now == before) && fHttp) {
        fHttp->setHost(now.host, now.https ? QHttp::ConnectionModeHttps : QHttp::ConnectionModeHttp,
                       quint16(now.port));
        if (now.https != before.https || !fSocket) {
            DropSocket();
            fSocket = now.https ? new QSslSocket : new QTcpSocket;
            fHttp->setSocket(fSocket);
        }
    }
    SetHeader(QStringLiteral("Host"), Url().host());
    return true;
}

void THttpRequestQHttpHelper::SetAuthParams(const QString& user, const QString& password,
                                            bool proxy) {
    if (!Url().isValid() || !fHttp) return;
    if (proxy) {
        quint16 port = 0;
        const QString host = ProxyAddress().GetAddress(port);
        fHttp->setProxy(host, port, user, password);
    } else {
        fHttp->setUser(user, password);
    }
}

bool THttpRequestQHttpHelper::SubmitRequest(QString responseFile) {
    HTTP_DEBUG() << "THttpRequestQHttpHelper::SubmitRequest(" << responseFile << ")";
    fBytesReceived = 0;
    fSslErrors.clear();
    if (Url().isEmpty() || !Url().isValid() || !fHttp) return false;

    QString ifModifiedSince;
    if (!PrepareResponseFile(responseFile, ifModifiedSince)) return false;
    fHeader = QHttpRequestHeader(
        methodOf(fRequestType),
        QString::fromLatin1(Url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
    for (const HeaderField& field : Headers()) fHeader.setValue(field.first, field.second);
    if (!ifModifiedSince.isEmpty()) fHeader.setValue(ksUrl_IfModifiedSince, ifModifiedSince);
    QIODevice* to = fResponseFile.isOpen() ? &fResponseFile : nullptr;

    // Only a POST carries a body here.
    if (fRequestType == THttpRequest::ePost) {
        if (fRequestDataFile.isOpen() && fRequestDataFile.isReadable()) {
            fHeader.setContentLength(fRequestDataFile.size());
            fRequestId = fHttp->request(fHeader, &fRequestDataFile, to);
        } else {
            fHeader.setContentLength(fRequestData.size());
            fRequestId = fHttp->request(fHeader, fRequestData, to);
        }
    } else {
        fRequestId = fHttp->request(fHeader, static_cast<QIODevice*>(nullptr), to);
    }
    return fRequestId != 0;
}

void THttpRequestQHttpHelper::CancelRequest() {
    HTTP_DEBUG() << "THttpRequestQHttpHelper::CancelRequest()";
    if (fHttp) fHttp->abort();
}

QHttpResponseHeader THttpRequestQHttpHelper::GetResponseHeaders() {
    return fHttp ? fHttp->lastResponse() : QHttpResponseHeader();
}

QByteArray THttpRequestQHttpHelper::GetResponseData() {
    return fHttp ? fHttp->readAll() : QByteArray();
}

qint64 THttpRequestQHttpHelper::GetResponseTotalLength() const {
    return fHttp ? fHttp->lastResponse().contentLength() : THttpRequest::kUnknownLength;
}

qint64 THttpRequestQHttpHelper::GetResponseBytesReceived() const {
    return fHttp ? fBytesReceived : 0;
}

int THttpRequestQHttpHelper::GetResponseError() const { return fHttp ? int(fHttp->error()) : 0; }

bool THttpRequestQHttpHelper::IsBusy() const { return false; }

void THttpRequestQHttpHelper::OnResponseHeaderReceived(const QHttpResponseHeader& resp) {
    if (Notifying()) emit Owner()->sigResponseHeaderReceived(resp);
}

void THttpRequestQHttpHelper::OnReadyRead(const QHttpResponseHeader& resp) {
    if (Notifying()) emit Owner()->sigReadyRead(resp);
}

void THttpRequestQHttpHelper::OnDataReadProgress(qint64 done, qint64 total) {
    fBytesReceived = done;
    if (Notifying()) emit Owner()->sigDataReadProgress(done, total);
}

void THttpRequestQHttpHelper::OnDataSendProgress(int done, int total) {
    if (Notifying()) emit Owner()->sigDataSendProgress(done, total);
}

void THttpRequestQHttpHelper::OnAuthenticationRequired(const QString& hostname, quint16,
                                                       QAuthenticator* auth) {
    AnswerPrompt(hostname, false, auth);
}

void THttpRequestQHttpHelper::OnProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                            QAuthenticator* auth) {
    AnswerPrompt(proxy.hostName(), true, auth);
}

void THttpRequestQHttpHelper::AnswerPrompt(const QString& host, bool proxy, QAuthenticator* auth) {
    const QString realm = realmOf(auth);
    QString user;
    QString password;
    bool storedForProxy = false;
    bool found = THttpRequest::fgAuthParamList.Find(host, realm, user, password, storedForProxy);
    VHttpRequestAuthenticationHandler* handler = gHttpRequestManager.AuthenticationHandler();
    if (!found && handler) {
        if (Notifying()) emit Owner()->sigStopTimeoutForUserPrompt();
        found = handler->GetAuthParams(realm, proxy, user, password);
    }
    if (!found) {
        fCancelled = true;
        return;
    }
    // Stored only once the request succeeded.
    fAuthHost = host;
    fAuthRealm = realm;
    fAuthUser = user;
    fAuthPassword = password;
    fAuthProxy = proxy;
    auth->setUser(user);
    auth->setPassword(password);
}

void THttpRequestQHttpHelper::OnSslErrors(const QList<QSslError>& errors) {
    // Qt's TLS socket may report one handshake's errors twice: a refusal
    // stands for the request, the handler is not asked again.
    if (!fSslErrors.isEmpty() && fSslErrors == errors) return;
    const bool accepted = TCertificateDecision::Accept(
        Url().host(), errors, gHttpRequestManager.AuthenticationHandler(), [this] {
            if (Notifying()) emit Owner()->sigStopTimeoutForUserPrompt();
        });
    if (accepted) {
        fHttp->ignoreSslErrors();
    } else {
        fSslErrors = errors;
    }
}

void THttpRequestQHttpHelper::OnRequestDone(int id, bool error) {
    if (id != fRequestId || id == 0) {
        // A setting request of the client that failed fails the request too.
        if (error && Notifying()) emit Owner()->sigDone(true);
        return;
    }
    fRequestId = 0;
    if (!fResponseFileName.isEmpty()) {
        const QHttpResponseHeader response = fHttp->lastResponse();
        error = !CompleteResponseFile(error, response.statusCode(),
                                      response.value(ksFileSvc_Last_Modified)) ||
                error;
    }
    if (error) {
        fAuthHost.clear();
    } else if (!fAuthHost.isEmpty()) {
        THttpRequest::fgAuthParamList.Add(fAuthHost, fAuthRealm, fAuthUser, fAuthPassword,
                                          fAuthProxy);
        fAuthHost.clear();
    }
    if (Notifying()) emit Owner()->sigDone(error);
}
