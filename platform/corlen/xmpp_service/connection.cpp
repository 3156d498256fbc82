#include "platform/corlen/xmpp_service/connection.h"

#include <QSslConfiguration>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppLogger.h>

#include "ovra/core/log.h"
#include "platform/corlen/service_support/back_off.h"
#include "platform/corlen/xmpp_service/geolocation.h"
#include "platform/corlen/xmpp_service/secret_mask.h"
#include "platform/corlen/xmpp_service/stream_guard.h"
#include "trust/ca_list.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/connection")

namespace Corlen {
namespace XmppService {

Connection::Connection(Account account, Timings timings, QObject* parent)
    : QObject(parent),
      m_Account(std::move(account)),
      m_Timings(timings),
      m_Client(new QXmppClient),
      m_Logger(new QXmppLogger(this)),
      m_Geolocation(new GeolocationFeed),
      m_Retry(new ServiceSupport::BackOff(timings.retryFirstMs, timings.retryCapMs,
                                      [this] { connectNow(); }, this)) {
    // The library's own lines reach our log masked; the traffic itself is
    // the console's.
    m_Logger->setLoggingType(QXmppLogger::SignalLogging);
    m_Logger->setMessageTypes(QXmppLogger::AnyMessage);
    connect(m_Logger, &QXmppLogger::message, this,
            [this](QXmppLogger::MessageType type, const QString& text) { logFromLibrary(type, text); });
    m_Client->setLogger(m_Logger);
    // What the server relays from others is bounded before the library
    // builds a document of it.
    new StreamGuard(*m_Client, this);
    // Before the first presence, whose capabilities announce its interest.
    m_Client->addExtension(m_Geolocation);
    connect(m_Client.get(), &QXmppClient::connected, this, &Connection::onConnected);
    connect(m_Client.get(), &QXmppClient::disconnected, this, &Connection::onLost);
    connect(m_Client.get(), &QXmppClient::sslErrors, this, [this](const QList<QSslError>& errors) {
        m_CertificateRefused = true;
        for (const QSslError& error : errors)
            OVRA_WARN << "Certificate of " << m_Account.server.domain << " refused: " << error.errorString();
    });
    connect(m_Client.get(), &QXmppClient::error, this, [this](QXmppClient::Error error) {
        if (error == QXmppClient::XmppStreamError &&
            m_Client->xmppStreamError() == QXmppStanza::Error::NotAuthorized)
            m_AuthenticationRefused = true;
        OVRA_WARN << "XMPP connection error " << static_cast<int>(error);
        onLost();
    });
}

Connection::~Connection() {
    // The client's streams report to this object while they go.
    disconnect(m_Client.get(), nullptr, this, nullptr);
    m_Client->disconnectFromServer();
}

QString Connection::host() const {
    return m_Account.server.host.isEmpty() ? m_Account.server.domain : m_Account.server.host;
}

void Connection::start() {
    if (m_State == State::Connecting || m_State == State::Connected) return;
    m_Failure = Failure::None;
    setState(State::Connecting);
    connectNow();
}

void Connection::connectNow() {
    m_CertificateRefused = false;
    m_AuthenticationRefused = false;
    QXmppConfiguration configuration;
    configuration.setHost(host());
    configuration.setPort(m_Account.server.port);
    configuration.setDomain(m_Account.server.domain);
    configuration.setUser(m_Account.bareJid().section(QLatin1Char('@'), 0, 0));
    configuration.setPassword(m_Account.password);
    configuration.setResource(m_Account.resource);
    configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
    configuration.setIgnoreSslErrors(false);
    configuration.setUseSASLAuthentication(true);
    configuration.setUseNonSASLAuthentication(false);
    configuration.setAutoReconnectionEnabled(false);
    configuration.setAutoAcceptSubscriptions(false);
    configuration.setKeepAliveInterval(m_Timings.keepAliveSeconds);
    configuration.setKeepAliveTimeout(std::max(1, m_Timings.keepAliveSeconds / 2));
    // The program's list (the system's and the trusted folder's) with the
    // account's own; the library replaces the socket's list with it.
    Trust::CaList::waitUntilDelivered();
    configuration.setCaCertificates(QSslConfiguration::defaultConfiguration().caCertificates() +
                                    m_Account.server.trustedCertificates);
    OVRA_INFO << "Connecting " << m_Account.bareJid() << " to " << host() << ":"
              << static_cast<int>(m_Account.server.port);
    m_Client->connectToServer(configuration, presenceOf(m_Availability, m_StatusText, m_Priority));
}

void Connection::onConnected() {
    m_EverConnected = true;
    m_Retry->reset();
    OVRA_INFO << "Connected as " << m_Account.bareJid();
    if (m_Availability == Availability::Offline) m_Client->sendPacket(QXmppPresence(QXmppPresence::Unavailable));
    setState(State::Connected);
}

void Connection::onLost() {
    if (m_State == State::Disconnected || m_State == State::Failed || m_State == State::Idle) return;
    const Failure failure = m_AuthenticationRefused ? Failure::Authentication
                            : m_CertificateRefused  ? Failure::Certificate
                                                    : Failure::Connection;
    // A refused sign-in stays refused; a first connection that never came
    // up is the sign-in's to report.
    if (!m_EverConnected || failure != Failure::Connection) {
        m_Retry->reset();
        m_Failure = failure;
        OVRA_WARN << "XMPP sign-in of " << m_Account.bareJid() << " failed: "
                  << (failure == Failure::Authentication ? "the password was refused"
                      : failure == Failure::Certificate  ? "the server's certificate was refused"
                                                         : "no connection");
        // Set first: closing the stream reports the same loss again.
        setState(State::Failed);
        m_Client->disconnectFromServer();
        emit failed(failure);
        return;
    }
    if (m_Closing) return;
    if (m_State != State::Reconnecting) OVRA_WARN << "XMPP connection lost; connecting again";
    setState(State::Reconnecting);
    // The library's stream resumption sends a request servers refuse; closed
    // by us, the next connection starts a fresh session and the chats catch
    // up from the archive instead.
    m_Closing = true;
    m_Client->disconnectFromServer();
    m_Closing = false;
    m_Retry->schedule();
}

void Connection::stop() {
    m_Retry->reset();
    if (m_State == State::Idle || m_State == State::Disconnected) return;
    // Our own close is no loss.
    setState(State::Disconnected);
    m_Client->disconnectFromServer();
    OVRA_INFO << "Disconnected " << m_Account.bareJid();
}

void Connection::setOwnPresence(Availability availability, const QString& statusText, int priority) {
    m_Availability = availability == Availability::Unknown ? Availability::Available : availability;
    m_StatusText = statusText;
    m_Priority = priority;
    if (m_State != State::Connected) return;
    // The library reads an unavailable client presence as a sign-out, so
    // appearing offline is a plain stanza.
    if (m_Availability == Availability::Offline)
        m_Client->sendPacket(QXmppPresence(QXmppPresence::Unavailable));
    else
        m_Client->setClientPresence(presenceOf(m_Availability, m_StatusText, m_Priority));
}

void Connection::setState(State state) {
    if (state == m_State) return;
    m_State = state;
    emit stateChanged(state);
}

void Connection::logFromLibrary(int type, const QString& text) {
    switch (type) {
    case QXmppLogger::WarningMessage:
        OVRA_WARN << "QXmpp: " << maskStreamSecrets(text);
        break;
    case QXmppLogger::InformationMessage:
        OVRA_INFO << "QXmpp: " << maskStreamSecrets(text);
        break;
    default:
        break;  // stanzas and debug lines: the console shows them
    }
}

}  // namespace XmppService
}  // namespace Corlen
