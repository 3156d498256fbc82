#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/corlen/xmpp_service/account.h"
#include "platform/corlen/xmpp_service/presence_mapping.h"

class QXmppClient;
class QXmppLogger;

namespace Corlen {
namespace ServiceSupport {
class BackOff;
}
namespace XmppService {

class GeolocationFeed;

// The account's connection to its XMPP server over QXmpp: STARTTLS is
// required and the server's certificate must name the account's domain and
// chain to a trusted certificate, so no credential crosses an unencrypted
// or unverified stream. A connection lost after sign-in is made again with
// a growing delay; a refused sign-in is final.
class Connection : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Reconnecting, Disconnected, Failed };
    Q_ENUM(State)
    enum class Failure { None, Authentication, Certificate, Connection };
    Q_ENUM(Failure)

    Connection(Account account, Timings timings, QObject* parent = nullptr);
    ~Connection() override;

    void start();
    // Says goodbye with an unavailable presence and closes the stream.
    void stop();

    State state() const { return m_State; }
    Failure failure() const { return m_Failure; }
    QString bareJid() const { return m_Account.bareJid(); }
    QString domain() const { return m_Account.server.domain; }
    QString host() const;
    // The client the managers and the console work on; owned here.
    QXmppClient* client() const { return m_Client.get(); }
    // The personal-eventing locations over the client.
    GeolocationFeed* geolocation() const { return m_Geolocation; }

    // The presence the user shows: sent at once while connected, and with
    // every new connection.
    void setOwnPresence(Availability availability, const QString& statusText, int priority);

signals:
    void stateChanged(Corlen::XmppService::Connection::State state);
    // Before the first connection only; the state is Failed then.
    void failed(Corlen::XmppService::Connection::Failure failure);

private:
    void connectNow();
    void onConnected();
    void onLost();
    void setState(State state);
    void logFromLibrary(int type, const QString& text);

    Account m_Account;
    Timings m_Timings;
    std::unique_ptr<QXmppClient> m_Client;
    QXmppLogger* m_Logger;  // a child
    GeolocationFeed* m_Geolocation;  // the client's
    Corlen::ServiceSupport::BackOff* m_Retry;  // a child
    State m_State = State::Idle;
    Failure m_Failure = Failure::None;
    Availability m_Availability = Availability::Available;
    QString m_StatusText;
    int m_Priority = 0;
    bool m_EverConnected = false;
    bool m_CertificateRefused = false;
    bool m_AuthenticationRefused = false;
    bool m_Closing = false;  // our own close of a lost stream
};

}  // namespace XmppService
}  // namespace Corlen
