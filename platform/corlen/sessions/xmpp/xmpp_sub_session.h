#pragma once

#include <QPointer>

#include <memory>

#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/xmpp_service/account.h"

namespace Corlen {
namespace XmppService {
class ChatChannel;
class Connection;
class RosterFeed;
class Rooms;
class VCards;
}  // namespace XmppService
namespace Sessions {
namespace Xmpp {
class RosterContacts;
class RoomChats;
class XmppChats;
class Session;
class XmppLocations;
}  // namespace Xmpp

// The session's XMPP service connection with the services that run over it.
// Made for a test it is a bare sub-session; opened on an account it
// connects, follows the connection's state (reconnecting is Connecting with
// the reconnection active) and, attached to a session manager, brings the
// roster, presence, vCards and locations into its contacts.
class XmppSession : public SubSession {
    Q_OBJECT
public:
    explicit XmppSession(const QString& name, QObject* parent = nullptr);
    ~XmppSession() override;

    // Null until the connection has brought the service up.
    Corlen::Services::Xmpp::XmppContactDataService* getXmppContactDataService() const {
        return m_ContactDataService;
    }

    // Connects the account; connected() or failed() follows. New chat
    // rooms are made on the conference service (none when empty).
    void open(const Corlen::XmppService::Account& account, const Corlen::XmppService::Timings& timings,
              const QString& conferenceDomain = QString());
    // Hands the session its client and the contacts their roster and
    // presence.
    void attach(Corlen::Sessions::SessionManagerBase& session);
    // Where attach() keeps the one-to-one conversations; none: in memory.
    void setHistoryFolder(const QString& folder) { m_HistoryFolder = folder; }
    Xmpp::XmppChats* chats() const { return m_Chats; }
    // Goes offline and closes the connection; Disconnected at once.
    void close();
    // The session debug window's buttons: the opened connection again, or
    // closed (as close()).
    void start() override;
    void stop() override { close(); }
    bool isRosterReceived() const;
    Corlen::XmppService::Connection* connection() const { return m_Connection.get(); }
    // The multi-user chat rooms; null until opened.
    Corlen::XmppService::Rooms* rooms() const { return m_Rooms; }

    // Seam: another vCard service in place of the one open() makes, or
    // none (null).
    void setXmppContactDataService(Corlen::Services::Xmpp::XmppContactDataService* service) {
        m_ContactDataService = service;
    }

signals:
    void connected();
    // The service offers presence rules (once connected).
    void presenceRulesEnabled();
    // The first connection failed: the sign-in's error.
    void failed(Corlen::Sessions::SessionManagerBase::Error error);
    void rosterReceivedChanged();

private:
    void followState();
    void updateSessionStatus();

    std::unique_ptr<Corlen::XmppService::Connection> m_Connection;
    Corlen::XmppService::RosterFeed* m_Roster = nullptr;  // children
    Corlen::XmppService::VCards* m_VCards = nullptr;
    Corlen::XmppService::Rooms* m_Rooms = nullptr;
    Xmpp::RoomChats* m_RoomChats = nullptr;
    Xmpp::RosterContacts* m_Contacts = nullptr;
    Xmpp::XmppLocations* m_Locations = nullptr;
    Corlen::XmppService::ChatChannel* m_ChatChannel = nullptr;
    Xmpp::XmppChats* m_Chats = nullptr;
    QString m_HistoryFolder;
    Xmpp::Session* m_ClientHolder = nullptr;
    QPointer<Corlen::Services::Xmpp::XmppContactDataService> m_ContactDataService;
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
};

}  // namespace Sessions
}  // namespace Corlen
