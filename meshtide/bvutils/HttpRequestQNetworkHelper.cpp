#include "meshtide/bvutils/HttpRequestQNetworkHelper.h"

#include "meshtide/bvutils/CertificateDecision.h"
#include "meshtide/bvutils/HttpLogMasking.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/HttpTrace.h"
#include "meshtide/bvutils/WebServices.h"
#include "trust/ca_list.h"
#include "trust/peer_body.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace {

const char* const kSource = "meshtide/bvutils/HttpRequestQNetworkHelper";

}  // namespace

THttpRequestQNetworkHelper::THttpRequestQNetworkHelper(THttpRequest* owner, QObject* parent)
    : VHttpRequestHelper(owner, parent) {}

THttpRequestQNetworkHelper::~THttpRequestQNetworkHelper() {
    if (fReply) {
        fReply->disconnect(this);
        fReply->abort();
        fReply->deleteLater();
    }
}

void THttpRequestQNetworkHelper::DropReply() {
    if (!fReply) return;
    fReply->disconnect(this);
    fReply->abort();
    fReply->deleteLater();
    fReply = nullptr;
}

bool THttpRequestQNetworkHelper::Initialize(const TWebAddress& proxy) {
    VHttpRequestHelper::Initialize(proxy);
    fRequest = QNetworkRequest();
    DropReply();
    fResponseHeader = QHttpResponseHeader();
    return true;
}

bool THttpRequestQNetworkHelper::SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type) {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::SetUrl(" << HttpLogMasking::Url(url) << ","
                 << int(type) << ")";
    return VHttpRequestHelper::SetUrl(url, type);
}

bool THttpRequestQNetworkHelper::SubmitRequest(QString responseFile) {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << responseFile << ")";
    fBytesReceived = 0;
    fResponseHeader = QHttpResponseHeader();
    if (Url().isEmpty() || !Url().isValid()) return false;

    QString ifModifiedSince;
    if (!PrepareResponseFile(responseFile, ifModifiedSince)) return false;
    fRequest = QNetworkRequest(Url());
    // The library follows no redirect itself, and neither may Qt.
    fRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const HeaderField& field : Headers()) fRequest.setRawHeader(field.first.toUtf8(), field.second.toUtf8());
    if (!ifModifiedSince.isEmpty()) {
        fRequest.setRawHeader(ksUrl_IfModifiedSince.toUtf8(), ifModifiedSince.toUtf8());
    }

    QNetworkAccessManager* manager = gHttpRequestManager.GetNam();
    // Without an address of its own a request goes through the application's
    // proxy factory, never through a proxy an earlier request left behind.
    quint16 port = 0;
    const QString proxyHost = ProxyAddress().GetAddress(port);
    manager->setProxy(ProxyAddress().IsEmpty()
                          ? QNetworkProxy(QNetworkProxy::DefaultProxy)
                          : QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost, port));

    if (fReply) {
        fReply->disconnect(this);
        fReply->deleteLater();
        fReply = nullptr;
    }
    fReply = Send();
    if (!fReply) return false;

    connect(fReply, &QNetworkReply::metaDataChanged, this, &THttpRequestQNetworkHelper::OnMetaDataChanged);
    connect(fReply, &QNetworkReply::readyRead, this, &THttpRequestQNetworkHelper::OnReadyRead);
    connect(fReply, &QNetworkReply::downloadProgress, this, &THttpRequestQNetworkHelper::OnDownloadProgress);
    connect(fReply, &QNetworkReply::uploadProgress, this, &THttpRequestQNetworkHelper::OnUploadProgress);
    connect(fReply, &QNetworkReply::sslErrors, this, &THttpRequestQNetworkHelper::OnSslErrors);
    connect(fReply, &QNetworkReply::errorOccurred, this,
            &THttpRequestQNetworkHelper::OnError);
    connect(fReply, &QNetworkReply::finished, this, &THttpRequestQNetworkHelper::OnFinished);
    connect(fReply, &QNetworkReply::aboutToClose, this, &THttpRequestQNetworkHelper::OnAboutToClose);
    connect(fReply, &QNetworkReply::bytesWritten, this, &THttpRequestQNetworkHelper::OnBytesWritten);
    connect(fReply, &QNetworkReply::readChannelFinished, this,
            &THttpRequestQNetworkHelper::OnReadChannelFinished);
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << responseFile << ")--started";
    return true;
}

QNetworkReply* THttpRequestQNetworkHelper::Send() {
    QNetworkAccessManager* manager = gHttpRequestManager.GetNam();
    const QString file = fResponseFileName;
    const QString url = HttpLogMasking::Url(Url());
    const bool withFile = fRequestDataFile.isOpen() && fRequestDataFile.isReadable();
    const char* how = withFile ? " with file" : " with data";
    if (fRequest.url().scheme() == QLatin1String("https")) Trust::CaList::prepareRequest(fRequest);
    // Bodies come as sent: the manager would inflate a compressed one without bound.
    Trust::PeerBody::prepareRequest(fRequest);
    auto body = [&](const char* verb) {
        HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << file << ")--" << verb << " "
                     << url << how;
        fRequest.setHeader(QNetworkRequest::ContentLengthHeader,
                           withFile ? fRequestDataFile.size() : qint64(fRequestData.size()));
    };
    switch (fRequestType) {
    case THttpRequest::eGet:
        HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << file << ")--getting " << url;
        return manager->get(fRequest);
    case THttpRequest::eHead:
        HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << file << ")--heading " << url;
        return manager->head(fRequest);
    case THttpRequest::ePost:
        body("posting");
        // A posted body without a type of its own goes as the form Qt would
        // name it, said here so that Qt need not warn of every such post.
        if (!fRequest.header(QNetworkRequest::ContentTypeHeader).isValid())
            fRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return withFile ? manager->post(fRequest, &fRequestDataFile) : manager->post(fRequest, fRequestData);
    case THttpRequest::ePut:
        body("putting");
        return withFile ? manager->put(fRequest, &fRequestDataFile) : manager->put(fRequest, fRequestData);
    case THttpRequest::eDelete:
        HTTP_DEBUG() << "THttpRequestQNetworkHelper::SubmitRequest(" << file << ")--deleting " << url;
        return manager->deleteResource(fRequest);
    }
    return nullptr;
}

void THttpRequestQNetworkHelper::CancelRequest() {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::CancelRequest()";
    if (fReply) fReply->abort();
}

QHttpResponseHeader THttpRequestQNetworkHelper::GetResponseHeaders() {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::GetResponseHeaders()";
    if (fReply && !fResponseHeader.isValid()) {
        const QVariant status = fReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant reason = fReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
        if (status.isValid() && reason.isValid()) {
            QString text = QStringLiteral("HTTP/1.1 %1 %2\r\n").arg(status.toInt()).arg(reason.toString());
            for (const QNetworkReply::RawHeaderPair& field : fReply->rawHeaderPairs()) {
                text += QString::fromUtf8(field.first) + QLatin1String(": ") +
                        QString::fromUtf8(field.second) + QLatin1String("\r\n");
            }
            HTTP_DEBUG() << "THttpRequestQNetworkHelper::GetResponseHeaders()--parsing: "
                         << HttpLogMasking::HeaderBlock(text);
            fResponseHeader = QHttpResponseHeader(text);
        }
    }
    return fResponseHeader;
}

QByteArray THttpRequestQNetworkHelper::GetResponseData() {
    return fReply ? fReply->readAll() : QByteArray();
}

qint64 THttpRequestQNetworkHelper::GetResponseTotalLength() const {
    qint64 length = THttpRequest::kUnknownLength;
    if (fReply && fReply->hasRawHeader("Content-Length")) {
        HTTP_DEBUG() << "THttpRequestQNetworkHelper::GetResponseTotalLength()--has content length";
        bool ok = false;
        const qint64 announced = fReply->rawHeader("Content-Length").toLongLong(&ok);
        if (ok && announced >= 0) length = announced;
    }
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::GetResponseTotalLength()--returning " << length;
    return length;
}

qint64 THttpRequestQNetworkHelper::GetResponseBytesReceived() const {
    const qint64 received = fReply ? fBytesReceived : 0;
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::GetResponseBytesReceived()--" << received;
    return received;
}

int THttpRequestQNetworkHelper::GetResponseError() const { return fReply ? int(fReply->error()) : 0; }

bool THttpRequestQNetworkHelper::IsBusy() const { return fReply && fReply->isRunning(); }

void THttpRequestQNetworkHelper::OnMetaDataChanged() {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnMetaDataChanged()";
    if (Notifying()) emit Owner()->sigResponseHeaderReceived(GetResponseHeaders());
}

void THttpRequestQNetworkHelper::OnReadyRead() {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnReadyRead()";
    if (fResponseFile.isOpen()) {
        fResponseFile.write(fReply->readAll());
    } else if (Notifying()) {
        emit Owner()->sigReadyRead(GetResponseHeaders());
    }
}

void THttpRequestQNetworkHelper::OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnDownloadProgress()--received " << bytesReceived
                 << " of " << bytesTotal;
    fBytesReceived = bytesReceived;
    if (Notifying()) emit Owner()->sigDataReadProgress(bytesReceived, bytesTotal);
}

void THttpRequestQNetworkHelper::OnUploadProgress(qint64 bytesSent, qint64 bytesTotal) {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnUploadProgress()--received " << bytesSent << " of "
                 << bytesTotal;
    if (Notifying()) emit Owner()->sigDataSendProgress(int(bytesSent), int(bytesTotal));
}

void THttpRequestQNetworkHelper::OnSslErrors(const QList<QSslError>& errors) {
    const bool accepted = TCertificateDecision::Accept(
        fReply->url().host(), errors, gHttpRequestManager.AuthenticationHandler(), [this] {
            if (Notifying()) emit Owner()->sigStopTimeoutForUserPrompt();
        });
    if (accepted) {
        fReply->ignoreSslErrors(errors);
    } else {
        fSslErrors = errors;
    }
}

void THttpRequestQNetworkHelper::OnError(QNetworkReply::NetworkError code) {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnError()--code " << int(code);
}

void THttpRequestQNetworkHelper::OnFinished() {
    HTTP_DEBUG() << "THttpRequestQNetworkHelper::OnFinished()";
    bool error = fReply->error() != QNetworkReply::NoError;
    if (!fResponseFileName.isEmpty()) {
        if (fResponseFile.isOpen() && !error) fResponseFile.write(fReply->readAll());
        const int status = fReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString modified =
            QString::fromLatin1(fReply->rawHeader(ksFileSvc_Last_Modified.toUtf8()));
        error = !CompleteResponseFile(error, status, modified) || error;
    }
    if (Notifying()) emit Owner()->sigDone(error);
}

void THttpRequestQNetworkHelper::OnAboutToClose() {}

void THttpRequestQNetworkHelper::OnBytesWritten(qint64) {}

void THttpRequestQNetworkHelper::OnReadChannelFinished() {}
