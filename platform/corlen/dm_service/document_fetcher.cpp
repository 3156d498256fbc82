#include "platform/corlen/dm_service/document_fetcher.h"

#include <QAuthenticator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "trust/ca_list.h"
#include "trust/peer_body.h"

namespace Corlen {
namespace DmService {

namespace {

QString shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

}  // namespace

DocumentFetcher::DocumentFetcher(QObject* parent)
    : QObject(parent), m_Network(new QNetworkAccessManager(this)), m_Deadline(new QTimer(this)) {
    m_Deadline->setSingleShot(true);
    connect(m_Network, &QNetworkAccessManager::authenticationRequired, this,
            &DocumentFetcher::onAuthenticationRequired);
    connect(m_Deadline, &QTimer::timeout, this, [this]() {
        finish(Failure::TooSlow, QStringLiteral("%1 did not answer within %2 s")
                                     .arg(shown(m_Url))
                                     .arg(m_Limits.timeoutMs / 1000.0));
    });
}

DocumentFetcher::~DocumentFetcher() { cancel(); }

void DocumentFetcher::fetch(const QUrl& url) {
    cancel();
    m_Running = true;
    m_Url = url;
    m_Body.clear();
    m_CredentialsGiven = false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        QMetaObject::invokeMethod(this, [this, url]() { readFile(url); }, Qt::QueuedConnection);
        return;
    }
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this]() {
                finish(Failure::UnsupportedAddress,
                       QStringLiteral("%1 is not an http:, https: or file: address").arg(shown(m_Url)));
            },
            Qt::QueuedConnection);
        return;
    }
    startHttp(url);
}

void DocumentFetcher::cancel() {
    m_Running = false;
    m_Deadline->stop();
    if (m_Reply) {
        m_Reply->disconnect(this);
        m_Reply->abort();
        m_Reply->deleteLater();
    }
    m_Reply = nullptr;
}

void DocumentFetcher::readFile(const QUrl& url) {
    if (!m_Running || url != m_Url) return;
    // Only a plain file: a pipe or a device would hold the sign-in up.
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists()) {
        finish(Failure::Unreachable, QStringLiteral("%1 cannot be read: there is no such file").arg(shown(url)));
        return;
    }
    if (!info.isFile()) {
        finish(Failure::Unreachable, QStringLiteral("%1 is not a file").arg(shown(url)));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        finish(Failure::Unreachable, QStringLiteral("%1 cannot be read: %2").arg(shown(url), file.errorString()));
        return;
    }
    // Read one byte beyond the limit: a file that grows is caught too.
    const QByteArray document = file.read(m_Limits.maxBytes + 1);
    if (document.size() > m_Limits.maxBytes) {
        finish(Failure::TooLarge,
               QStringLiteral("%1 is larger than %2 bytes").arg(shown(url)).arg(m_Limits.maxBytes));
        return;
    }
    finish(Failure::None, QString(), document);
}

void DocumentFetcher::startHttp(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_Limits.maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/json");
    Trust::PeerBody::prepareRequest(request);
    // The CA list every TLS connection of the program decides on.
    if (url.scheme().toLower() == QLatin1String("https")) Trust::CaList::prepareRequest(request);
    m_Reply = m_Network->get(request);
    Trust::PeerBody::prepareReply(*m_Reply);
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, [this]() {
        const QByteArray encoding = Trust::PeerBody::unaskedEncoding(*m_Reply);
        if (!encoding.isEmpty()) {
            finish(Failure::Unreachable, QStringLiteral("%1 answered in the %2 encoding, which was not asked for")
                                             .arg(shown(m_Url), QString::fromLatin1(encoding)));
            return;
        }
        const QVariant length = m_Reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_Limits.maxBytes)
            finish(Failure::TooLarge, QStringLiteral("%1 announces %2 bytes, more than %3")
                                          .arg(shown(m_Url))
                                          .arg(length.toLongLong())
                                          .arg(m_Limits.maxBytes));
    });
    connect(m_Reply, &QNetworkReply::readyRead, this, &DocumentFetcher::onReadyRead);
    connect(m_Reply, &QNetworkReply::finished, this, &DocumentFetcher::onReplyFinished);
    m_Deadline->start(m_Limits.timeoutMs);
}

void DocumentFetcher::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator) {
    // Left unanswered, the request ends in the server's 401.
    if (reply != m_Reply || m_CredentialsGiven || m_User.isEmpty()) return;
    const QUrl asked = reply->url();
    const bool loopback = QHostAddress(asked.host()).isLoopback();
    if (asked.scheme().toLower() != QLatin1String("https") && !loopback) return;
    m_CredentialsGiven = true;
    authenticator->setUser(m_User);
    authenticator->setPassword(m_Password);
}

void DocumentFetcher::onReadyRead() {
    if (!m_Reply) return;
    if (!Trust::PeerBody::readWithin(*m_Reply, m_Body, m_Limits.maxBytes))
        finish(Failure::TooLarge,
               QStringLiteral("%1 is larger than %2 bytes").arg(shown(m_Url)).arg(m_Limits.maxBytes));
}

void DocumentFetcher::onReplyFinished() {
    if (!m_Reply) return;
    onReadyRead();
    if (!m_Reply) return;
    const QNetworkReply::NetworkError error = m_Reply->error();
    const int status = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error == QNetworkReply::TooManyRedirectsError) {
        finish(Failure::TooManyRedirects,
               QStringLiteral("%1 redirects more than %2 times").arg(shown(m_Url)).arg(m_Limits.maxRedirects));
    } else if (error == QNetworkReply::InsecureRedirectError) {
        finish(Failure::Unreachable, QStringLiteral("%1 redirects to an address less safe").arg(shown(m_Url)));
    } else if (status != 0 && status != 200) {
        // A redirect the policy did not follow ends here too.
        finish(Failure::Unreachable, QStringLiteral("%1 answered %2").arg(shown(m_Url)).arg(status));
    } else if (error != QNetworkReply::NoError) {
        finish(Failure::Unreachable,
               QStringLiteral("%1 cannot be fetched: %2").arg(shown(m_Url), m_Reply->errorString()));
    } else {
        finish(Failure::None, QString(), m_Body);
    }
}

void DocumentFetcher::finish(Failure failure, const QString& error, const QByteArray& document) {
    if (!m_Running) return;
    cancel();
    Result result;
    result.failure = failure;
    result.error = error;
    result.document = document;
    emit finished(result);
}

}  // namespace DmService
}  // namespace Corlen
