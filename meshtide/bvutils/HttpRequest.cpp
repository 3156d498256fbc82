#include "meshtide/bvutils/HttpRequest.h"

#include "meshtide/bvutils/HttpRequestHelper.h"
#include "meshtide/bvutils/HttpRequestManager.h"

#include <exception>

bool THttpRequest::fgEnablePCA = false;
bool THttpRequest::fgIgnoreCertErrors = false;

namespace {

constexpr int kNoBackEndError = 500;

}  // namespace

THttpRequest::THttpRequest(QObject* parent) : QObject(parent) {}

THttpRequest::~THttpRequest() { Shutdown(); }

bool THttpRequest::Initialize(const TWebAddress& proxy) {
    if (fHelper) return false;
    try {
        fHelper = gHttpRequestManager.CreateHttpHelper(this);
        if (!fHelper) return false;
        if (!fHelper->Initialize(proxy)) return false;
        fHelper->SetProxyCacheAvoidance(fgEnablePCA);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void THttpRequest::Shutdown() {
    if (!fHelper) return;
    VHttpRequestHelper* helper = fHelper;
    fHelper = nullptr;
    helper->StopNotifications();
    helper->CancelRequest();
    helper->Release();
}

bool THttpRequest::SetUrl(const QUrl& url, EHttpRequestType type) {
    return fHelper && fHelper->SetUrl(url, type);
}

void THttpRequest::SetHeader(const QString& name, const QString& value) {
    if (fHelper) fHelper->SetHeader(name, value);
}

void THttpRequest::AppendHeader(const QString& name, const QString& value, QChar separator) {
    if (fHelper) fHelper->AppendHeader(name, value, separator);
}

void THttpRequest::RemoveHeader(const QString& name) {
    if (fHelper) fHelper->RemoveHeader(name);
}

void THttpRequest::SetAuthParams(const QString& user, const QString& password, bool proxy) {
    if (fHelper) fHelper->SetAuthParams(user, password, proxy);
}

void THttpRequest::ResetRequestData() {
    if (fHelper) fHelper->ResetRequestData();
}

bool THttpRequest::AddRequestDataFromFile(const QString& path) {
    return fHelper && fHelper->AddRequestDataFromFile(path);
}

bool THttpRequest::ReadRequestDataFromFile(const QString& path) {
    return fHelper && fHelper->ReadRequestDataFromFile(path);
}

void THttpRequest::AddRequestData(const QByteArray& data) {
    if (fHelper) fHelper->AddRequestData(data);
}

void THttpRequest::SetRequestData(const QByteArray& data) {
    if (fHelper) fHelper->SetRequestData(data);
}

bool THttpRequest::SubmitRequest(const QString& responseFile) {
    return fHelper && fHelper->SubmitRequest(responseFile);
}

void THttpRequest::CancelRequest() {
    if (fHelper) fHelper->CancelRequest();
}

bool THttpRequest::IsBusy() const { return fHelper && fHelper->IsBusy(); }

QHttpResponseHeader THttpRequest::GetResponseHeaders() const {
    return fHelper ? fHelper->GetResponseHeaders() : QHttpResponseHeader();
}

QByteArray THttpRequest::GetResponseData() { return fHelper ? fHelper->GetResponseData() : QByteArray(); }

QString THttpRequest::GetResponseFileName() const {
    return fHelper ? fHelper->GetResponseFileName() : QString();
}

qint64 THttpRequest::GetResponseTotalLength() const {
    return fHelper ? fHelper->GetResponseTotalLength() : kUnknownLength;
}

qint64 THttpRequest::GetResponseBytesReceived() const {
    return fHelper ? fHelper->GetResponseBytesReceived() : 0;
}

int THttpRequest::GetResponseError() const {
    return fHelper ? fHelper->GetResponseError() : kNoBackEndError;
}

bool THttpRequest::GetResponseSslErrors(QList<QSslError>& errors) const {
    if (!fHelper || fHelper->SslErrors().isEmpty()) return false;
    errors = fHelper->SslErrors();
    return true;
}

bool THttpRequest::WasCancelled() const { return fHelper && fHelper->WasCancelled(); }

void THttpRequest::SetProxyCacheAvoidance(bool enable) {
    if (fHelper) fHelper->SetProxyCacheAvoidance(enable);
}

QUrl THttpRequest::GetUrl() const { return fHelper ? fHelper->Url() : QUrl(); }

TWebAddress THttpRequest::GetProxyAddress() const {
    return fHelper ? fHelper->ProxyAddress() : TWebAddress();
}

void THttpRequest::SetAuthenticationHandler(VHttpRequestAuthenticationHandler* handler) {
    gHttpRequestManager.SetAuthenticationHandler(handler);
}

void THttpRequest::DisableLib(int type) { gHttpRequestManager.DisableLib(type); }

int THttpRequest::GetLibType() { return gHttpRequestManager.GetLibType(); }

void THttpRequest::ShutdownLib() { gHttpRequestManager.Shutdown(); }
