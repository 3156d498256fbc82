#include "ui/pc/Utils/external_service_verification.h"

#include <QAuthenticator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "ovra/core/log.h"
#include "platform/corlen/utils/system_info.h"
#include "trust/peer_body.h"
#include "trust/peer_json.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/external_service_verification")

namespace Utils {

namespace {

int g_StatusRetryDelayMs = 1000;

// Nothing can be verified or updated without the service's address.
bool addressMissing(const QString& url) {
    if (!url.isEmpty()) return false;
    OVRA_ERROR << "Cannot start external service verification, because the configured URL is empty";
    return true;
}

const char* stateName(ExternalServiceVerification::State state) {
    return QMetaEnum::fromType<ExternalServiceVerification::State>().valueToKey(state);
}

const char* errorName(QNetworkReply::NetworkError code) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return name ? name : "UnknownError";
}

}  // namespace

void ExternalServiceVerification::setStatusRetryDelay(int ms) { g_StatusRetryDelayMs = ms; }

ExternalServiceVerification::ExternalServiceVerification(QObject* parent)
    : QObject(parent), m_Network(new QNetworkAccessManager(this)), m_RetryTimer(new QTimer(this)) {
    OVRA_INFO << "Constructing external service verification";
    m_RetryTimer->setSingleShot(true);
    PONDREL_CONNECT_CHECK(3, connect(m_RetryTimer, SIGNAL(timeout()), this, SLOT(retryStatus())));
    PONDREL_CONNECT_CHECK(4, connect(m_Network, SIGNAL(authenticationRequired(QNetworkReply*, QAuthenticator*)),
                                     this, SLOT(authenticationRequired(QNetworkReply*, QAuthenticator*))));
    PONDREL_CONNECT_CHECK(4, connect(m_Network, SIGNAL(sslErrors(QNetworkReply*, QList<QSslError>)), this,
                                     SLOT(onSslErrors(QNetworkReply*, QList<QSslError>))));
}

ExternalServiceVerification::~ExternalServiceVerification() {
    OVRA_INFO << "Destructing external service verification";
    abortRequest();
}

void ExternalServiceVerification::start() {
    OVRA_INFO << "Entering function";
    if (addressMissing(m_Url)) return;
    delete m_WaitingWindow.data();
    delete m_QuestionWindow.data();
    // A new exchange replaces one still running.
    abortRequest();
    m_State = None;
    m_QuestionWindow = Dialogs::MessageWindow::asynch_question(
        tr("Address Verification"), tr("Do you need to update your address?"), false,
        QDialogButtonBox::Yes | QDialogButtonBox::No, false, true, nullptr);
    if (m_QuestionWindow)
        PONDREL_CONNECT_CHECK(3, connect(m_QuestionWindow, SIGNAL(messageAccepted(bool)), this, SLOT(accepted())));
}

void ExternalServiceVerification::update() {
    if (addressMissing(m_Url)) return;
    if (m_QuestionWindow) {
        OVRA_ERROR << "Trying to update while still confirming";
        return;
    }
    delete m_WaitingWindow.data();
    abortRequest();
    m_State = None;
    accepted();
}

void ExternalServiceVerification::accepted() {
    m_WaitingWindow = Dialogs::MessageWindow::asynch_question(
        tr("Waiting..."), tr("After your address has been updated you will be able to proceed."), false,
        QDialogButtonBox::Cancel, false, true, nullptr);
    if (Dialogs::MessageWindow* window = m_WaitingWindow) {
        PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(closed()), this, SLOT(closed())));
        PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(messageRejected(bool)), this, SLOT(stop())));
        PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(messageRejected(bool)), this, SIGNAL(verificationFailed())));
        PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(verificationFailed()), window, SLOT(deleteLater())));
        PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(verificationSuccessful()), window, SLOT(deleteLater())));
    }
    QNetworkReply* reply = get(m_Url);
    m_SessionBody.clear();
    PONDREL_CONNECT_CHECK(3, connect(reply, SIGNAL(readyRead()), this, SLOT(sessionReadable())));
    PONDREL_CONNECT_CHECK(3, connect(reply, SIGNAL(finished()), this, SLOT(finished())));
    PONDREL_CONNECT_CHECK(4, connect(reply, SIGNAL(error(QNetworkReply::NetworkError)), this,
                                     SLOT(error(QNetworkReply::NetworkError))));
    m_State = FetchingSession;
}

QNetworkReply* ExternalServiceVerification::get(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, Corlen::Utils::userAgent());
    request.setRawHeader("Accept", "application/json");
    Trust::PeerBody::prepareRequest(request);
    m_Reply = m_Network->get(request);
    Trust::PeerBody::prepareReply(*m_Reply);
    return m_Reply;
}

void ExternalServiceVerification::abortRequest() {
    m_RetryTimer->stop();
    QNetworkReply* reply = m_Reply;
    m_Reply = nullptr;
    if (!reply) return;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void ExternalServiceVerification::finished() {
    if (m_State == Finished) return;
    if (!m_Reply) {
        emit verificationFailed();
        return;
    }
    // Only the request in flight counts; an earlier one has been let go.
    if (sender() && sender() != m_Reply) return;
    if (m_State == FetchingSession) sessionReadable();
    if (!m_Reply) return;
    const QByteArray body = m_State == FetchingSession ? m_SessionBody : m_Reply->readAll();
    OVRA_INFO << "http status: " << m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_Reply->deleteLater();
    m_Reply = nullptr;
    OVRA_INFO << "State: " << stateName(m_State);
    switch (m_State) {
    case None:
        return;
    case WaitingStatus:
        OVRA_INFO << "Resume waiting the status";
        // Not at once: a service that refuses or ends the stream at once
        // would be asked in a tight loop.
        m_RetryTimer->start(g_StatusRetryDelayMs);
        return;
    case FetchingSession:
        handleSession(body);
        return;
    default:
        emit verificationFailed();
    }
}

void ExternalServiceVerification::sessionReadable() {
    if (!m_Reply || (sender() && sender() != m_Reply) || m_State != FetchingSession) return;
    if (Trust::PeerBody::readWithin(*m_Reply, m_SessionBody, kMaxSessionBytes)) return;
    OVRA_WARN << "The verification session's answer is larger than " << kMaxSessionBytes << " bytes";
    abortRequest();
    m_State = None;
    emit verificationFailed();
}

void ExternalServiceVerification::retryStatus() {
    if (m_State == WaitingStatus) startWaitingStatus(m_StatusUrl);
}

void ExternalServiceVerification::handleSession(const QByteArray& body) {
    const QJsonDocument document = Trust::PeerJson::read(body);
    if (document.isNull()) {
        emit verificationFailed();
        return;
    }
    const QJsonObject session = document.object();
    const QString redirectUrl = session.value(QStringLiteral("redirect_url")).toString();
    m_StatusUrl = session.value(QStringLiteral("status_url")).toString();
    OVRA_INFO << "redirectUrl: " << redirectUrl;
    OVRA_INFO << "m_StatusUrl: " << m_StatusUrl;
    openPage(redirectUrl);
    startWaitingStatus(m_StatusUrl);
}

void ExternalServiceVerification::openPage(const QString& redirectUrl) const {
    QUrl page(redirectUrl, QUrl::TolerantMode);
    // The address came from a reply: the password goes only where it stays
    // encrypted or to the service the user configured.
    const QUrl service(m_Url, QUrl::TolerantMode);
    const bool trusted = page.scheme() == QLatin1String("https") ||
                         (!page.host().isEmpty() && page.host() == service.host());
    if (!trusted) {
        OVRA_WARN << "The verification page " << page.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                  << " is neither https nor on the service's host: opened without the credentials";
    } else if (m_NewUrlFormat) {
        QUrlQuery query(page);
        query.addQueryItem(QStringLiteral("username"), QString::fromLatin1(QUrl::toPercentEncoding(m_User)));
        query.addQueryItem(QStringLiteral("pwd"), QString::fromLatin1(QUrl::toPercentEncoding(m_Password)));
        page.setQuery(query);
    } else {
        page.setUserName(m_User, QUrl::DecodedMode);
        page.setPassword(m_Password, QUrl::DecodedMode);
    }
    Utils::Browser::open(page);
}

void ExternalServiceVerification::startWaitingStatus(const QString& url) {
    OVRA_INFO << url;
    m_StatusStream = JsonObjectStream();
    QNetworkReply* reply = get(url);
    PONDREL_CONNECT_CHECK(3, connect(reply, SIGNAL(finished()), this, SLOT(finished())));
    PONDREL_CONNECT_CHECK(4, connect(reply, SIGNAL(error(QNetworkReply::NetworkError)), this,
                                     SLOT(error(QNetworkReply::NetworkError))));
    PONDREL_CONNECT_CHECK(4, connect(reply, SIGNAL(downloadProgress(qint64, qint64)), this,
                                     SLOT(downloadProgress(qint64, qint64))));
    m_State = WaitingStatus;
}

void ExternalServiceVerification::downloadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    if (!m_Reply || sender() != m_Reply || m_Reply->bytesAvailable() <= 0) return;
    OVRA_INFO << "bytesReceived: " << bytesReceived << ", bytesTotal: " << bytesTotal;
    const QByteArray bytes = m_Reply->readAll();
    // An error reply's body says nothing of the address.
    if (m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400) return;
    for (const QByteArray& text : m_StatusStream.feed(bytes)) {
        const QJsonDocument document = Trust::PeerJson::read(text);
        const QJsonValue code = document.object().value(QStringLiteral("statusCode"));
        if (!document.isObject() || !code.isDouble()) continue;
        OVRA_INFO << "Status Received: " << code.toInt();
        handleStatusCode(code.toInt());
        if (m_State != WaitingStatus) return;
    }
}

void ExternalServiceVerification::handleStatusCode(int code) {
    switch (code) {
    case 0:
        m_State = Finished;
        stop();
        emit verificationSuccessful();
        return;
    case 1:
    case 3:
    case 5:
    case 30:
        m_State = Finished;
        stop();
        emit verificationFailed();
        return;
    default:
        return;
    }
}

void ExternalServiceVerification::error(QNetworkReply::NetworkError code) {
    if (sender() && sender() != m_Reply) return;
    OVRA_ERROR << errorName(code) << " (" << static_cast<int>(code) << ")" << " State: " << stateName(m_State);
    if (m_State == FetchingSession) {
        // A reply the service gave is judged by its body alone; only a
        // request that got no answer leaves the window to the user.
        const bool answered = m_Reply && m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (!answered) m_State = None;
    } else if (m_State == WaitingStatus) {
        if (code == QNetworkReply::ProtocolUnknownError)
            m_State = Error;
        else if (code == QNetworkReply::OperationCanceledError)
            m_State = None;
    }
}

void ExternalServiceVerification::stop() {
    OVRA_INFO << "Entering function";
    abortRequest();
    m_State = None;
}

void ExternalServiceVerification::closed() {
    if (m_State == None) return;
    stop();
    emit verificationFailed();
}

void ExternalServiceVerification::authenticationRequired(QNetworkReply*, QAuthenticator* authenticator) {
    authenticator->setUser(m_User);
    authenticator->setPassword(m_Password);
}

void ExternalServiceVerification::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) {
    QList<QSslError> ignored;
    for (const QSslError& error : errors) {
        OVRA_ERROR << error.errorString();
        if (error.error() != QSslError::NoError) continue;
        OVRA_INFO << "Ignoring QSslError::NoError";
        ignored << error;
    }
    reply->ignoreSslErrors(ignored);
}

}  // namespace Utils
