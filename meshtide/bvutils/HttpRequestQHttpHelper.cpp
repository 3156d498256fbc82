#include "meshtide/bvutils/HttpRequestQHttpHelper.h"

THttpRequestQHttpHelper::THttpRequestQHttpHelper(THttpRequest* owner, QObject* parent)
    : VHttpRequestHelper(owner, parent) {}

void THttpRequestQHttpHelper::SetHeader(const QString&, const QString&) {}

void THttpRequestQHttpHelper::AppendHeader(const QString&, const QString&, QChar) {}

void THttpRequestQHttpHelper::RemoveHeader(const QString&) {}

void THttpRequestQHttpHelper::SetAuthParams(const QString&, const QString&, bool) {}

bool THttpRequestQHttpHelper::SubmitRequest(QString) { return false; }

void THttpRequestQHttpHelper::CancelRequest() {}

QHttpResponseHeader THttpRequestQHttpHelper::GetResponseHeaders() { return QHttpResponseHeader(); }

QByteArray THttpRequestQHttpHelper::GetResponseData() { return QByteArray(); }

unsigned long THttpRequestQHttpHelper::GetResponseTotalLength() const { return 0xFFFFFFFFul; }

unsigned long THttpRequestQHttpHelper::GetResponseBytesReceived() const { return 0; }

QString THttpRequestQHttpHelper::GetResponseFileName() const { return fResponseFileName; }

int THttpRequestQHttpHelper::GetResponseError() const { return 0; }

bool THttpRequestQHttpHelper::IsBusy() const { return false; }
