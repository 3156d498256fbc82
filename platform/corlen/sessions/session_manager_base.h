#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
}
namespace Sessions {

// One service connection of a session (SIP, XMPP, ...).
class SubSession : public QObject {
    Q_OBJECT
public:
    enum State { Idle = 0, Connecting = 1, Disconnecting = 2, Connected = 3, Failed = 4 };
    Q_ENUM(State)

    explicit SubSession(const QString& name, QObject* parent = nullptr);

    QString name() const { return m_Name; }
    State getState() const { return m_State; }
    // Control face.
    void setState(State state);

signals:
    void stateChanged(const Corlen::Sessions::SubSession* subSession,
                      Corlen::Sessions::SubSession::State state);

private:
    QString m_Name;
    State m_State = Idle;
};

// The signed-in session.
class SessionManagerBase : public QObject {
    Q_OBJECT
public:
    enum State { Closed = 0, Opening = 1, Open = 2, Closing = 3 };
    Q_ENUM(State)
    enum Error {
        NoError = 0,
        AuthenticationFailed = 1,
        ServerUnreachable = 2,
        ForcedLogout = 3,
        UnknownError = 4,
    };
    Q_ENUM(Error)

    SessionManagerBase(const QString& userName, Corlen::Configuration::Config* config,
                       QObject* parent = nullptr);
    ~SessionManagerBase() override;

    QString userName() const { return m_UserName; }
    State getState() const { return m_State; }
    Corlen::Configuration::Config* getConfig() const { return m_Config; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsManager() const;
    bool isReconnecting() const { return m_Reconnecting; }

    // Control face: move the session along as a service would.
    void setState(State state);
    void setReconnecting(bool reconnecting);
    void emitForceLogout();

signals:
    void forceLogout();
    void reconnectionStateChanged(Corlen::Sessions::SessionManagerBase* session, bool reconnecting);
    void reconnectingFinished();
    void aboutToShutdown();

private:
    QString m_UserName;
    Corlen::Configuration::Config* m_Config;
    Corlen::Contacts::Contacts* m_Contacts;
    State m_State = Closed;
    bool m_Reconnecting = false;
};

// The session's description as the debug window lists it.
class SessionModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace Sessions
}  // namespace Corlen
