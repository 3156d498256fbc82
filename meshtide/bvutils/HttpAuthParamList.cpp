#include "meshtide/bvutils/HttpRequest.h"

#include "meshtide/bvutils/SecretServiceStore.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QStringList>
#include <QtDebug>

namespace {

const QChar kEntryEnd = QLatin1Char('~');
const QChar kFieldSeparator = QLatin1Char('&');

TSecureCredentialKey keyOf(const QString& host, const QString& realm, const QString& user,
                           bool proxy) {
    return TSecureCredentialKey{host, realm, user, proxy};
}

}  // namespace

THttpRequest::TAuthParamList THttpRequest::fgAuthParamList;

THttpRequest::TAuthParamList::TAuthParamList(std::shared_ptr<VSecureCredentialStore> store)
    : fStore(store ? std::move(store) : std::make_shared<TSecretServiceStore>()) {}

THttpRequest::TAuthParamList::~TAuthParamList() = default;

void THttpRequest::TAuthParamList::SetSecureStore(std::shared_ptr<VSecureCredentialStore> store) {
    TMutexLocker lock(&fLock);
    fStore = store ? std::move(store) : std::make_shared<TSecretServiceStore>();
}

std::shared_ptr<VSecureCredentialStore> THttpRequest::TAuthParamList::Store() const {
    TMutexLocker lock(&fLock);
    return fStore;
}

QByteArray THttpRequest::TAuthParamList::EncodeUserNamePassword(const QString& user,
                                                                const QString& password) {
    return (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

bool THttpRequest::TAuthParamList::DecodeUserNamePassword(const QByteArray& credentials,
                                                          QString& user, QString& password) {
    QByteArray decoded = QByteArray::fromBase64(credentials);
    const int nul = decoded.indexOf('\0');
    if (nul >= 0) decoded.truncate(nul);
    const QString text = QString::fromUtf8(decoded);
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    user = text.left(colon);
    password = text.mid(colon + 1);
    return true;
}

bool THttpRequest::TAuthParamList::Add(const QString& host, const QString& realm,
                                       const QByteArray& credentials, bool proxy) {
    if (host.isEmpty() || credentials.isEmpty()) return false;
    auto item = std::make_unique<TAPLItem>(TAPLItem{host, realm, credentials, proxy});
    TMutexLocker lock(&fLock);
    fItems.push_back(std::move(item));
    return true;
}

bool THttpRequest::TAuthParamList::Add(const QString& host, const QString& realm,
                                       const QString& user, const QString& password, bool proxy) {
    return Add(host, realm, EncodeUserNamePassword(user, password), proxy);
}

bool THttpRequest::TAuthParamList::FindItem(const QString& host, const QString* realm,
                                            QByteArray& credentials, bool& proxy) const {
    TMutexLocker lock(&fLock);
    for (const auto& item : fItems) {
        if (item->fHost.compare(host, Qt::CaseInsensitive) != 0) continue;
        if (realm && item->fRealm.compare(*realm, Qt::CaseInsensitive) != 0) continue;
        credentials = item->fCredentials;
        proxy = item->fProxy;
        return true;
    }
    return false;
}

bool THttpRequest::TAuthParamList::Find(const QString& host, const QString& realm,
                                        QByteArray& credentials, bool& proxy) const {
    return FindItem(host, &realm, credentials, proxy);
}

bool THttpRequest::TAuthParamList::Find(const QString& host, QByteArray& credentials,
                                        bool& proxy) const {
    return FindItem(host, nullptr, credentials, proxy);
}

bool THttpRequest::TAuthParamList::Find(const QString& host, const QString& realm, QString& user,
                                        QString& password, bool& proxy) const {
    QByteArray credentials;
    return Find(host, realm, credentials, proxy) &&
           DecodeUserNamePassword(credentials, user, password);
}

bool THttpRequest::TAuthParamList::Find(const QString& host, QString& user, QString& password,
                                        bool& proxy) const {
    QByteArray credentials;
    return Find(host, credentials, proxy) && DecodeUserNamePassword(credentials, user, password);
}

std::vector<THttpRequest::TAuthParamList::TAPLItem> THttpRequest::TAuthParamList::Items() const {
    TMutexLocker lock(&fLock);
    std::vector<TAPLItem> items;
    items.reserve(fItems.size());
    for (const auto& item : fItems) items.push_back(*item);
    return items;
}

// The store is asked outside the lock: a slow store must not hold up the
// requests and the proxy factory that look credentials up meanwhile.
QString THttpRequest::TAuthParamList::GetList() const {
    const std::shared_ptr<VSecureCredentialStore> store = Store();
    QString text;
    QString storeError;
    for (const TAPLItem& item : Items()) {
        QString user;
        QString password;
        QString credentialsField = QString::fromLatin1(item.fCredentials);
        if (DecodeUserNamePassword(item.fCredentials, user, password)) {
            QString error;
            if (!store->SetPassword(keyOf(item.fHost, item.fRealm, user, item.fProxy), password,
                                    error) &&
                storeError.isEmpty()) {
                storeError = error;
            }
            credentialsField = QString::fromLatin1(EncodeUserNamePassword(user, QString()));
        }
        text += item.fHost + kFieldSeparator + item.fRealm + kFieldSeparator + credentialsField +
                kFieldSeparator + (item.fProxy ? QLatin1Char('1') : QLatin1Char('0')) + kEntryEnd;
    }
    if (!storeError.isEmpty()) {
        qWarning().noquote() << "THttpRequest::TAuthParamList::GetList() passwords not kept:"
                             << storeError;
    }
    return text;
}

bool THttpRequest::TAuthParamList::SetList(const QString& text) {
    const std::shared_ptr<VSecureCredentialStore> store = Store();
    QStringList entries = text.split(kEntryEnd);
    if (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();

    std::vector<std::unique_ptr<TAPLItem>> items;
    bool complete = true;
    QString storeError;
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(kFieldSeparator);
        QString user;
        QString password;
        if (fields.size() != 4 ||
            !DecodeUserNamePassword(fields.at(2).toUtf8(), user, password) ||
            fields.at(0).isEmpty()) {
            complete = false;
            break;
        }
        const QString& host = fields.at(0);
        const QString& realm = fields.at(1);
        const bool proxy = fields.at(3).toInt() != 0;
        if (password.isEmpty()) {
            QString error;
            if (!store->GetPassword(keyOf(host, realm, user, proxy), password, error)) {
                password.clear();
                if (storeError.isEmpty()) storeError = error;
            }
        }
        items.push_back(std::make_unique<TAPLItem>(
            TAPLItem{host, realm, EncodeUserNamePassword(user, password), proxy}));
    }
    if (!storeError.isEmpty()) {
        qWarning().noquote() << "THttpRequest::TAuthParamList::SetList() passwords not read:"
                             << storeError;
    }

    TMutexLocker lock(&fLock);
    fItems = std::move(items);
    return complete;
}
