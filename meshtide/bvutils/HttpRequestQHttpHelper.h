#pragma once

#include "meshtide/bvutils/HttpRequestHelper.h"

#include <QNetworkProxy>

class QAuthenticator;
class QHttp;
class QTcpSocket;

// The back-end over the library's own HTTP client, selected only by back-end
// type 1. One client per back-end, so its proxy stays with it; a TCP or TLS
// socket of its own, kept while scheme, host and port stay. Credential
// prompts are answered at once from the stored credentials or the
// application's handler, and what the handler gave is stored only after the
// request succeeded. Every complete answer ends without a request error;
// only authentication it could not satisfy fails with the client's code.
class THttpRequestQHttpHelper : public VHttpRequestHelper {
    Q_OBJECT

public:
    explicit THttpRequestQHttpHelper(THttpRequest* owner, QObject* parent = nullptr);
    ~THttpRequestQHttpHelper() override;

    bool Initialize(const TWebAddress& proxy) override;
    bool SetUrl(const QUrl& url, THttpRequest::EHttpRequestType type) override;
    void SetAuthParams(const QString& user, const QString& password, bool proxy) override;
    bool SubmitRequest(QString responseFile) override;
    void CancelRequest() override;
    QHttpResponseHeader GetResponseHeaders() override;
    QByteArray GetResponseData() override;
    qint64 GetResponseTotalLength() const override;
    qint64 GetResponseBytesReceived() const override;
    int GetResponseError() const override;
    bool IsBusy() const override;

private slots:
    void OnAuthenticationRequired(const QString& hostname, quint16 port, QAuthenticator* auth);
    void OnProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* auth);
    void OnResponseHeaderReceived(const QHttpResponseHeader& resp);
    void OnReadyRead(const QHttpResponseHeader& resp);
    void OnSslErrors(const QList<QSslError>& errors);
    void OnRequestDone(int id, bool error);
    void OnDataSendProgress(int done, int total);
    void OnDataReadProgress(qint64 done, qint64 total);

private:
    void AnswerPrompt(const QString& host, bool proxy, QAuthenticator* auth);
    void DropSocket();

    QHttp* fHttp = nullptr;
    QTcpSocket* fSocket = nullptr;
    QHttpRequestHeader fHeader;
    int fRequestId = 0;
    qint64 fBytesReceived = 0;
};
