#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"

#include "ovra/core/log.h"
#include "platform/corlen/utils/location.h"
#include "platform/corlen/sessions/xmpp/room_type_feed.h"
#include "platform/corlen/sessions/xmpp/room_chats.h"
#include "platform/corlen/sessions/xmpp/roster_contacts.h"
#include "platform/corlen/sessions/xmpp/xmpp_chats.h"
#include "platform/corlen/sessions/xmpp/xmpp_locations.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "platform/corlen/xmpp_service/chat_channel.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/rooms.h"
#include "platform/corlen/xmpp_service/roster_feed.h"
#include "platform/corlen/xmpp_service/vcards.h"

OVRA_LOG_SOURCE("corlen/sessions/xmpp")

namespace Corlen {
namespace Sessions {

using XmppService::Connection;

XmppSession::XmppSession(const QString& name, QObject* parent) : SubSession(name, parent, XMPP) {}

XmppSession::~XmppSession() {
    // What works on the client goes before it.
    delete m_RoomChats;
    delete m_Chats;
    delete m_ChatChannel;
    delete m_Contacts;
    delete m_Locations;
    delete m_Rooms;
    delete m_Roster;
    delete m_VCards;
}

void XmppSession::open(const XmppService::Account& account, const XmppService::Timings& timings,
                       const QString& conferenceDomain) {
    if (m_Connection) return;
    m_Connection.reset(new Connection(account, timings));
    m_Roster = new XmppService::RosterFeed(*m_Connection, this);
    m_Rooms = new XmppService::Rooms(*m_Connection, conferenceDomain, this);
    new Services::Xmpp::RoomTypeFeed(*m_Connection, *m_Rooms, m_Rooms);
    m_VCards = new XmppService::VCards(*m_Connection, this);
    m_ChatChannel = new XmppService::ChatChannel(*m_Connection, *m_Roster, this);
    m_ClientHolder = new Xmpp::Session(m_Connection->client(), this);
    m_ContactDataService = new Services::Xmpp::XmppContactDataService(this);
    m_ContactDataService->setSource(m_VCards);
    connect(m_Connection.get(), &Connection::stateChanged, this, &XmppSession::followState);
    connect(m_Connection.get(), &Connection::failed, this, [this](Connection::Failure failure) {
        emit failed(failure == Connection::Failure::Authentication ? SessionManagerBase::AuthenticationFailed
                                                                    : SessionManagerBase::ConnectionFailed);
    });
    connect(m_Roster, &XmppService::RosterFeed::received, this, [this] {
        updateSessionStatus();
        emit rosterReceivedChanged();
    });
    setCurrentHost(m_Connection->host());
    m_Connection->start();
}

void XmppSession::attach(SessionManagerBase& session) {
    if (!m_Connection || m_Session) return;
    m_Session = &session;
    session.setXmppSession(m_ClientHolder);
    session.setSubSession(this);
    if (const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts = session.contactsManager()) {
        m_Contacts = new Xmpp::RosterContacts(*contacts, *m_Connection, *m_Roster, *m_VCards, this);
        m_Locations = new Xmpp::XmppLocations(*contacts, session.getLocationSource(), *m_Connection->geolocation(),
                                              m_Connection->bareJid(), this);
    }
    m_RoomChats = new Xmpp::RoomChats(session, *m_Rooms, this);
    m_Chats = new Xmpp::XmppChats(session, *m_ChatChannel, m_HistoryFolder, m_Connection->bareJid(), this);
    updateSessionStatus();
}

void XmppSession::close() {
    if (!m_Connection) return;
    if (m_Contacts) m_Contacts->goOffline();
    m_Connection->stop();
}

void XmppSession::start() {
    if (!m_Connection) return;
    setCurrentHost(m_Connection->host());
    m_Connection->start();
}

bool XmppSession::isRosterReceived() const { return m_Roster && m_Roster->isReceived(); }

void XmppSession::followState() {
    // The session's view of the service first: whoever hears the new state
    // reads it at once.
    updateSessionStatus();
    switch (m_Connection->state()) {
    case Connection::State::Idle:
        setState(Idle);
        break;
    case Connection::State::Connecting:
        setState(Connecting);
        break;
    case Connection::State::Reconnecting:
        setReconnectionActive(true);
        setState(Connecting);
        break;
    case Connection::State::Connected:
        setReconnectionActive(false);
        setCertificateRefused(false);
        setState(Connected);
        m_VCards->requestOwn();
        if (m_Locations) m_Locations->republish();
        emit connected();
        emit presenceRulesEnabled();
        break;
    case Connection::State::Disconnected:
        setReconnectionActive(false);
        setState(Disconnected);
        setCurrentHost(QString());
        break;
    case Connection::State::Failed:
        setReconnectionActive(false);
        // Told before the state, so the banner it raises can say why.
        setCertificateRefused(m_Connection->failure() == Connection::Failure::Certificate);
        setState(Failed);
        break;
    }
}

void XmppSession::updateSessionStatus() {
    if (!m_Session || !m_Connection) return;
    const Connection::State state = m_Connection->state();
    m_Session->setXmppStatus(true, state == Connection::State::Failed, state == Connection::State::Connected,
                             isRosterReceived());
}

}  // namespace Sessions
}  // namespace Corlen
