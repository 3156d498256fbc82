#pragma once

#include "meshtide/bvutils/HttpRequestHelper.h"

// The back-end over the library's own HTTP client, selected only by back-end
// type 1, which the manager never chooses. Completed with the HTTP client it
// drives; until then it refuses every request.
class THttpRequestQHttpHelper : public VHttpRequestHelper {
    Q_OBJECT

public:
    explicit THttpRequestQHttpHelper(THttpRequest* owner, QObject* parent = nullptr);

    void SetHeader(const QString& name, const QString& value) override;
    void AppendHeader(const QString& name, const QString& value, QChar separator) override;
    void RemoveHeader(const QString& name) override;
    void SetAuthParams(const QString& user, const QString& password, bool proxy) override;
    bool SubmitRequest(QString responseFile) override;
    void CancelRequest() override;
    QHttpResponseHeader GetResponseHeaders() override;
    QByteArray GetResponseData() override;
    unsigned long GetResponseTotalLength() const override;
    unsigned long GetResponseBytesReceived() const override;
    QString GetResponseFileName() const override;
    int GetResponseError() const override;
    bool IsBusy() const override;
};
