#pragma once

#include "meshtide/bvutils/HttpRequestHelper.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

// The back-end over the thread's QNetworkAccessManager, the one the manager
// selects. Adds the conditional download ("If-Modified-Since", a ".tmp" file
// put in place only on status 200, the file stamped with "Last-Modified"),
// the response header rebuilt as "HTTP/1.1 ..." text and parsed once per
// request, and the certificate decision. Bodies are asked for as they are,
// never compressed. No redirect is followed. An answer
// with an HTTP error status ends as a failed request with Qt's error code.
class THttpRequestQNetworkHelper : public VHttpRequestHelper {
    Q_OBJECT

public:
    explicit THttpRequestQNetworkHelper(THttpRequest* owner, QObject* parent = nullptr);
    ~THttpRequestQNetworkHelper() override;

    bool Initialize(const TWebAddress& proxy) override;
    bool SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type) override;
    bool SubmitRequest(QString responseFile) override;
    void CancelRequest() override;
    QHttpResponseHeader GetResponseHeaders() override;
    QByteArray GetResponseData() override;
    qint64 GetResponseTotalLength() const override;
    qint64 GetResponseBytesReceived() const override;
    int GetResponseError() const override;
    bool IsBusy() const override;

private slots:
    void OnMetaDataChanged();
    void OnReadyRead();
    void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void OnSslErrors(const QList<QSslError>& errors);
    void OnError(QNetworkReply::NetworkError code);
    void OnFinished();
    void OnAboutToClose();
    void OnBytesWritten(qint64 bytes);
    void OnReadChannelFinished();

private:
    void DropReply();
    QNetworkReply* Send();

    QNetworkRequest fRequest;
    QPointer<QNetworkReply> fReply;
    QHttpResponseHeader fResponseHeader;
    qint64 fBytesReceived = 0;
};
