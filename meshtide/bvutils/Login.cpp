#include "meshtide/bvutils/Login.h"

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/WebServices.h"

#include <QCryptographicHash>
#include <QUrlQuery>

TLogin::TLogin(QObject* parent) : QObject(parent) {}

TLogin::~TLogin() = default;

bool TLogin::Initialize(const QUrl& url, const TWebAddress& proxy) {
    if (fInitialized || !url.isValid() || fState != eIdle) return false;
    if (fRequest) fRequest->deleteLater();
    fRequest = new THttpRequest(this);
    connect(fRequest, &THttpRequest::sigDone, this, &TLogin::OnRequestDone);
    if (!fRequest->Initialize(proxy)) return false;
    fBaseUrl = url;
    fInitialized = true;
    return true;
}

bool TLogin::Login(const QString& userName, const QString& password) {
    if (!fInitialized || fState != eIdle || userName.isEmpty() || password.isEmpty()) return false;
    fUserName = userName;
    fPassword = password;
    if (SendAuthenticate(eAuthenticating)) return true;
    fState = eIdle;
    return false;
}

bool TLogin::Logout() {
    if (!fInitialized || fState != eLoggedIn) return false;
    if (Send(eLoggingOut, GetConfServerPath(fSessionPrefix, QString(), ksSrvMethod_Logout))) {
        return true;
    }
    fState = eLoggedIn;
    return false;
}

void TLogin::Shutdown() {
    if (!fInitialized) return;
    fRequest->Shutdown();
    fRequest->deleteLater();
    fRequest = nullptr;
    fSessionPrefix.clear();
    fState = eIdle;
    fInitialized = false;
}

bool TLogin::Send(EState state, const QString& path, const QList<QPair<QString, QString>>& items) {
    QUrl url = fBaseUrl;
    url.setPath(path);
    if (!items.isEmpty()) {
        QUrlQuery query(url);
        for (const auto& item : items) query.addQueryItem(item.first, item.second);
        url.setQuery(query);
    }
    fState = state;
    return fRequest->SetUrl(url, THttpRequest::eGet) && fRequest->SubmitRequest(QString());
}

bool TLogin::SendAuthenticate(EState state) {
    return Send(state, GetConfServerPath(ksSrvMethod_Authenticate));
}

bool TLogin::SendLogin() {
    const QByteArray digest =
        QCryptographicHash::hash(fUserName.toLatin1() + ':' + fPassword.toLatin1() + ':' +
                                     fNonce.toLatin1(),
                                 QCryptographicHash::Md5)
            .toBase64();
    return Send(eLoggingIn, GetConfServerPath(ksSrvMethod_Login),
                {{ksSrvMethod_Login_Username, fUserName},
                 {ksSrvMethod_Login_Nonce, fNonce},
                 {ksSrvMethod_Login_Digest, QString::fromLatin1(digest)}});
}

void TLogin::FailLogin(int code) {
    fState = eIdle;
    emit sigLoggedIn(code);
}

void TLogin::FailLogout(int code) {
    fState = eLoggedIn;
    emit sigLoggedOut(code);
}

// A reply's text ends at its first zero byte.
QString TLogin::ReplyText() {
    QByteArray bytes = fRequest->GetResponseData();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

void TLogin::OnRequestDone(bool error) {
    int failure = -1;
    if (error) {
        failure = fRequest->GetResponseError();
    } else {
        const QHttpResponseHeader response = fRequest->GetResponseHeaders();
        if (!response.isValid() || response.statusCode() != 200) failure = response.statusCode();
    }
    if (failure >= 0) {
        if (fState == eLoggingOut) {
            FailLogout(failure);
        } else if (fState >= eAuthenticating && fState <= eLoggingIn) {
            FailLogin(failure);
        }
        return;
    }

    bool sent = true;
    switch (fState) {
    case eAuthenticating:
        fNonce = ReplyText();
        sent = THttpRequest::fgEnablePCA ? SendLogin() : SendAuthenticate(eCheckingCache);
        break;
    case eCheckingCache:
        if (ReplyText() != fNonce) {
            sent = SendLogin();
        } else {
            // A cache answered the second time: avoid caches from now on.
            THttpRequest::fgEnablePCA = true;
            sent = SendAuthenticate(eAuthenticating);
        }
        break;
    case eLoggingIn:
        fSessionPrefix = ReplyText();
        fState = eLoggedIn;
        emit sigLoggedIn(0);
        return;
    case eLoggingOut:
        fState = eIdle;
        fSessionPrefix.clear();
        emit sigLoggedOut(0);
        return;
    default:
        return;
    }
    if (!sent) FailLogin(1);
}
