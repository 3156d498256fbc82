#include "meshtide/bvutils/HttpRequestManager.h"

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestAuthenticationHandler.h"
#include "meshtide/bvutils/HttpRequestQHttpHelper.h"
#include "meshtide/bvutils/HttpRequestQNetworkHelper.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>

namespace {

constexpr int kHttpClientLib = 1;
constexpr int kNetworkLib = 8;
constexpr int kAvailableLibs = kHttpClientLib | kNetworkLib;

}  // namespace

THttpRequestManager gHttpRequestManager;

THttpRequestManager::THttpRequestManager() = default;

// The network access managers belong to their threads and go with them.
THttpRequestManager::~THttpRequestManager() = default;

void THttpRequestManager::Initialize() {
    TMutexLocker lock(&fLock);
    InitializeLocked();
}

void THttpRequestManager::InitializeLocked() {
    qRegisterMetaType<QHttpResponseHeader>("QHttpResponseHeader");
    fLibType = 0;
    fAvailableLibs = kAvailableLibs;
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    if (fLibType == 0) fLibType = kNetworkLib;
    if (fTestLibType != 0) fLibType = fTestLibType;
    THttpRequest::fgEnablePCA =
        settings.GetValue(TSettings::ksEnableProxyCacheAvoidance, 0).toInt() != 0;
}

int THttpRequestManager::GetLibType() {
    TMutexLocker lock(&fLock);
    if (fLibType == 0) InitializeLocked();
    return fLibType;
}

bool THttpRequestManager::CheckLibType(int mask) { return (GetLibType() & mask) != 0; }

void THttpRequestManager::DisableLib(int type) {
    TMutexLocker lock(&fLock);
    if (fLibType == 0) InitializeLocked();
    if (type != 2 && type != 4) return;
    const int other = type == 4 ? 2 : 4;
    fLibType &= ~type;
    fAvailableLibs &= ~type;
    if (fLibType == 0) fLibType = (fAvailableLibs & other) ? other : kNetworkLib;
}

void THttpRequestManager::UseLibForTests(int type) {
    TMutexLocker lock(&fLock);
    fTestLibType = type;
    InitializeLocked();
}

VHttpRequestHelper* THttpRequestManager::CreateHttpHelper(THttpRequest* request) {
    switch (GetLibType()) {
    case kHttpClientLib:
        return new THttpRequestQHttpHelper(request);
    case kNetworkLib:
        return new THttpRequestQNetworkHelper(request);
    default:
        return nullptr;
    }
}

QNetworkAccessManager* THttpRequestManager::GetNam() {
    QThread* thread = QThread::currentThread();
    TMutexLocker lock(&fLock);
    if (QNetworkAccessManager* manager = fNetworkAccessManagers.value(thread)) return manager;
    // Qt allows no parent in another thread: a worker's QThread object lives
    // in the thread that made it, so there the manager goes when the thread
    // finishes, on that thread, instead of with its thread object.
    const bool ownThreadObject = thread->thread() == thread;
    auto* manager = new QNetworkAccessManager(ownThreadObject ? thread : nullptr);
    // Direct: a prompt is answered on the thread of its network access
    // manager, while the authenticator can still be filled in.
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
            &THttpRequestManager::OnAuthenticationRequired, Qt::DirectConnection);
    connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &THttpRequestManager::OnProxyAuthenticationRequired, Qt::DirectConnection);
    connect(thread, &QObject::destroyed, this, &THttpRequestManager::OnThreadDestroyed,
            Qt::DirectConnection);
    if (!ownThreadObject) {
        connect(thread, &QThread::finished, manager, [this, thread] { DropNam(thread); },
                Qt::DirectConnection);
    }
    fNetworkAccessManagers.insert(thread, manager);
    return manager;
}

void THttpRequestManager::DropNam(QThread* thread) {
    QNetworkAccessManager* manager = nullptr;
    {
        TMutexLocker lock(&fLock);
        manager = fNetworkAccessManagers.take(thread);
    }
    delete manager;
}

// By then only the QObject part of the thread is left: compare addresses.
void THttpRequestManager::OnThreadDestroyed(QObject* object) {
    TMutexLocker lock(&fLock);
    for (auto entry = fNetworkAccessManagers.begin(); entry != fNetworkAccessManagers.end(); ++entry) {
        if (static_cast<QObject*>(entry.key()) == object) {
            fNetworkAccessManagers.erase(entry);
            return;
        }
    }
}

void THttpRequestManager::Shutdown() {}

// The handler is read on the threads of the requests while the session
// manager may replace it.
void THttpRequestManager::SetAuthenticationHandler(VHttpRequestAuthenticationHandler* handler) {
    TMutexLocker lock(&fLock);
    fHandler = handler;
}

VHttpRequestAuthenticationHandler* THttpRequestManager::AuthenticationHandler() const {
    TMutexLocker lock(&fLock);
    return fHandler;
}

// The thread's network access manager may first try credentials it cached
// for the host under another scheme (Basic where the path wants Digest); the
// same credentials given back would then count as refused. So a reply gets
// its credentials armed afresh once, and no more, so wrong ones end it.
void THttpRequestManager::OnAuthenticationRequired(QNetworkReply* reply,
                                                   QAuthenticator* authenticator) {
    static const char* const kAnswers = "meshtideCredentialAnswers";
    const int answers = reply->property(kAnswers).toInt();
    if (answers >= 2) return;
    reply->setProperty(kAnswers, answers + 1);
    Answer(reply->url().host(), false, authenticator);
}

void THttpRequestManager::OnProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                        QAuthenticator* authenticator) {
    Answer(proxy.hostName(), true, authenticator);
}

// Stored credentials first, then the handler; an authenticator left alone
// makes the request fail with an authentication error.
void THttpRequestManager::Answer(const QString& host, bool proxy, QAuthenticator* authenticator) {
    const QString realm = authenticator->realm();
    QString user;
    QString password;
    bool storedForProxy = false;
    bool found = THttpRequest::fgAuthParamList.Find(host, realm, user, password, storedForProxy);
    if (!found) {
        if (VHttpRequestAuthenticationHandler* handler = AuthenticationHandler()) {
            found = handler->GetAuthParams(realm, proxy, user, password);
        }
    }
    if (!found) return;
    // A changed user name re-arms an authenticator that already tried these.
    if (authenticator->user() == user) authenticator->setUser(QString());
    authenticator->setUser(user);
    authenticator->setPassword(password);
}
