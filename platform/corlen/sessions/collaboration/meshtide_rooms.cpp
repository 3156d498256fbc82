#include "platform/corlen/sessions/collaboration/meshtide_rooms.h"

#include <QHash>
#include <algorithm>
#include <QTimer>

#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/meshtide_enabler.h"
#include "platform/corlen/contact_list/contact_actions.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "meshtide/bvsession/ContentItem.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_controller_old.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/collaboration/room_share_driver.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/room_chat.h"
#include "platform/corlen/sessions/xmpp/room_chats.h"

OVRA_LOG_SOURCE("corlen/sessions/collaboration/meshtide_rooms")

namespace Corlen {
namespace Sessions {

using MeshtideService::RoomAddress;
using MeshtideService::RoomSession;
using Controllers::CommunicationSession;

namespace {

Meshtide::MeshtideBase::State shareStateOf(RoomSession::State state) {
    switch (state) {
    case RoomSession::Finding:
    case RoomSession::LoggingIn: return Meshtide::MeshtideBase::Login;
    case RoomSession::Joining: return Meshtide::MeshtideBase::Joining;
    case RoomSession::Joined: return Meshtide::MeshtideBase::Joined;
    case RoomSession::Leaving: return Meshtide::MeshtideBase::Leaving;
    case RoomSession::Failed:
    case RoomSession::Lost: return Meshtide::MeshtideBase::Error;
    default: return Meshtide::MeshtideBase::None;
    }
}

// Where the participant is in the room's chat (the occupant of the same
// name; null: not there): the chat name, place and address.
void showChatPlace(Data::CommsSessionParticipant& entry, const Data::CommsSessionParticipant* occupant) {
    entry.setChatUserId(occupant ? occupant->getChatUserId() : QString());
    entry.setChatAffiliation(occupant ? occupant->getChatAffiliation() : Data::CommsSessionParticipant::NoAffiliation);
    entry.setState(occupant ? entry.getState() | Data::CommsSessionParticipant::Chat
                            : entry.getState() & ~Data::CommsSessionParticipant::Chat);
    if (occupant && occupant->getContact()) entry.getContact()->setJid(occupant->getContact()->getJid());
}

// A participant is offered as a directory's person is; one the user has
// among the contacts already is not offered to be added again.
QList<Actions::ActionData> actionsFor(const Contacts::IContact& participant, const Contacts::Contacts* contacts) {
    const QString jid = participant.getJid();
    QList<Actions::ActionData> actions = Contacts::directoryHitActions(!jid.isEmpty());
    if (!jid.isEmpty() && contacts && contacts->getContactByJid(jid))
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const Actions::ActionData& data) { return data.getId() == Actions::Action::AddContact; }),
                      actions.end());
    return actions;
}

}  // namespace

MeshtideRooms::MeshtideRooms(const Account& account, QObject* parent) : QObject(parent), m_Account(account) {}

MeshtideRooms::~MeshtideRooms() { leaveAll(); }

void MeshtideRooms::attach(SessionManagerBase& session) {
    m_Session = &session;
    m_Enabler = new Actions::MeshtideEnabler(true, &session);
    session.setMeshtideEnabler(m_Enabler);
    // What invitations to the own room carry as its collaboration address.
    const RoomAddress own = RoomAddress::of(m_Account.server, m_Account.myRoom);
    Contacts::Contacts* contacts = session.contactsManager().data();
    if (own.valid && contacts && contacts->getOwnContact())
        contacts->getOwnContact()->setDataValue(QStringLiteral("roomMeshtideAddress"), own.text());
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController()) {
        connect(comms, &Controllers::CommsSessionController::meshtideSessionRequested, this, &MeshtideRooms::openRoom);
        connect(comms, &Controllers::CommsSessionController::ownMeshtideSessionRequested, this,
                &MeshtideRooms::openOwnRoom);
    }
    if (MyRoom::MyRoomController* myRoom = session.myroomController()) {
        connect(myRoom, &MyRoom::MyRoomController::myRoomRequested, this, [this](const QString& room) {
            if (room.isEmpty())
                openOwnRoom();
            else
                openRoom(room);
        });
        myRoom->emitMyRoomReady();
    }
}

void MeshtideRooms::leaveAll() {
    m_Waiting = Waiting();
    RoomSession* leaving = m_Room;
    m_Room = nullptr;
    end();
    if (!leaving) return;
    leaving->disconnect(this);
    // The room outlives its owner until the server had its leave; the
    // manager's thread goes with it.
    leaving->setParent(nullptr);
    auto finish = [leaving](RoomSession::State state) {
        if (state != RoomSession::Left && state != RoomSession::Lost && state != RoomSession::Failed) return;
        leaving->deleteLater();
        QTimer::singleShot(0, &RoomSession::releaseManager);
    };
    connect(leaving, &RoomSession::stateChanged, leaving, finish);
    leaving->leave();
    finish(leaving->state());
}

void MeshtideRooms::openOwnRoom() {
    if (m_Account.myRoom.isEmpty()) {
        OVRA_WARN << "The account has no room of its own";
        return;
    }
    open(RoomAddress::of(m_Account.server, m_Account.myRoom), true);
}

void MeshtideRooms::openRoom(const QString& address) {
    const RoomAddress room = RoomAddress::parse(address);
    const RoomAddress own = RoomAddress::of(m_Account.server, m_Account.myRoom);
    open(room, own.valid && room.text() == own.text());
}

void MeshtideRooms::open(const RoomAddress& address, bool owner) {
    Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
    if (!comms) return;
    if (!address.valid) {
        OVRA_WARN << "Not joining the collaboration room: " << address.error;
        emit comms->errorJoiningRoom(nullptr);
        return;
    }
    if (m_Room && m_Room->account().room.text() == address.text()) return;
    if (m_Room) {
        OVRA_INFO << "Another collaboration session runs; " << address.text() << " waits for its end";
        m_Waiting = Waiting{address, owner};
        return;
    }
    RoomSession::Account account;
    account.room = address;
    account.user = m_Account.user;
    account.password = m_Account.password;
    account.fullName = m_Account.fullName;
    account.owner = owner;
    m_Room = new RoomSession(account, this);
    connect(m_Room, &RoomSession::stateChanged, this, &MeshtideRooms::onStateChanged);
    connect(m_Room, &RoomSession::participantsChanged, this, &MeshtideRooms::showParticipants);
    connect(m_Room, &RoomSession::shareOpened, this, &MeshtideRooms::showShare);
    connect(m_Room, &RoomSession::shareClosed, this, &MeshtideRooms::endShare);

    auto* communication = new CommunicationSession(comms);
    m_Share = new Meshtide::MeshtideNew(communication);
    m_Share->setActive(true);
    m_Share->setOwner(owner);
    // Shares are the room's, read from its session.
    m_Share->setUsingNewLibrary(false);
    // The area's copy-link button hands out the room's address.
    m_Share->setJoinLink(address.text());
    communication->setMeshtide(m_Share);
    // Every participant of the room may share.
    auto* handler = new Controllers::PyraHandler(communication);
    handler->setSessionOwner(owner);
    handler->setRoomOwner(owner);
    handler->setParticipantShareAvailable(true);
    handler->setEnabled(true);
    communication->setPyraHandler(handler);
    // The share button stands with the session's chat action.
    communication->setActions({Actions::ActionData(Actions::Action::Chat)});
    m_OwnShare = new RoomShareDriver(m_Share, handler, communication);
    m_Contents = new Meshtide::MeshtideControllerOld(communication);
    m_Contents->setSessionObject(m_Room);
    communication->setMeshtideActive(true);
    communication->setMyRoomSession(true);
    communication->setOwnMyRoomSession(owner);
    communication->setSessionOwner(owner);
    communication->setUri(address.text());
    communication->setGroup(true);
    // The own room is titled as the user's.
    Contacts::Contacts* contacts = m_Session->contactsManager().data();
    if (owner && contacts && contacts->getOwnContact()) communication->setContact(contacts->getOwnContact().data());
    m_Chat = attachChat(*communication, address);
    communication->setState(CommunicationSession::Meshtide | CommunicationSession::Group |
                            (m_Chat ? CommunicationSession::Chat : 0));
    // The window's close leaves the room.
    connect(communication, &CommunicationSession::meshtideClosed, m_Room.data(), &RoomSession::leave);
    connect(communication, &CommunicationSession::closeRequested, m_Room.data(), &RoomSession::leave);
    m_Communication = communication;
    comms->announceSession(communication, false);
    m_Room->join();
}

Xmpp::RoomChat* MeshtideRooms::attachChat(CommunicationSession& communication, const RoomAddress& address) {
    Controllers::XmppChatController* xmpp = m_Session ? m_Session->xmppChatController() : nullptr;
    Xmpp::RoomChats* chats = xmpp ? xmpp->roomChats() : nullptr;
    Xmpp::RoomChat* chat = chats ? chats->attach(communication, address.room, m_Account.fullName) : nullptr;
    if (chat) connect(chat, &Xmpp::RoomChat::occupantsChanged, this, &MeshtideRooms::showParticipants);
    return chat;
}

void MeshtideRooms::onStateChanged(RoomSession::State state) {
    if (m_Share) m_Share->setState(shareStateOf(state));
    if (state == RoomSession::Joined && m_OwnShare) m_OwnShare->joined();
    // Until another participant's share shows, the area is the user's own:
    // it tells how to share.
    if (state == RoomSession::Joined && m_Share) m_Share->setFloorHolder(true);
    if (m_Enabler && m_Room) {
        // Each change goes to the banner only when it is one.
        const bool refused = m_Room->failure() == RoomSession::LoginRefused;
        const bool unreachable = m_Room->failure() == RoomSession::Unreachable;
        if (state == RoomSession::Joined || state == RoomSession::Failed || state == RoomSession::Lost) {
            if (m_Enabler->hasAuthorizationFailed() != refused) m_Enabler->setAuthorizationFailed(refused);
            if (m_Enabler->hasConnectionFailed() != unreachable) m_Enabler->setConnectionFailed(unreachable);
        }
    }
    if (state == RoomSession::Failed || state == RoomSession::Lost) {
        Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
        if (comms) emit comms->errorJoiningRoom(nullptr);
        OVRA_WARN << "The collaboration room ended: " << (m_Room ? m_Room->error() : QString());
    }
    if (state == RoomSession::Left || state == RoomSession::Failed || state == RoomSession::Lost) end();
}

void MeshtideRooms::showParticipants() {
    if (!m_Communication || !m_Room) return;
    Models::CommsSessionParticipants* model = m_Communication->getParticipants();
    QStringList before;
    for (Data::CommsSessionParticipant* p : model->getParticipants())
        if (p->getContact()) before << p->getContact()->getDisplayName();
    // Who stays keeps the row: what holds on to it (an open menu of the
    // participant's) stays with it.
    QHash<int, Data::CommsSessionParticipant*> kept;
    for (Data::CommsSessionParticipant* p : model->getParticipants()) kept.insert(p->getId(), p);
    QList<Data::CommsSessionParticipant*> now;
    QStringList names;
    for (const RoomSession::Participant& participant : m_Room->participants()) {
        Data::CommsSessionParticipant* entry = kept.take(int(participant.id));
        if (!entry) {
            entry = new Data::CommsSessionParticipant(model);
            entry->setId(int(participant.id));
        }
        Contacts::IContact* contact = entry->getContact();
        if (!contact) {
            contact = new Contacts::IContact(model);
            entry->setContact(contact);
        }
        contact->setDisplayName(participant.name);
        if (participant.self) entry->setOwnParticipant(true);
        showChatPlace(*entry, m_Chat ? m_Chat->occupant(participant.name) : nullptr);
        contact->setActions(actionsFor(*contact, m_Session ? m_Session->contactsManager().data() : nullptr));
        now << entry;
        names << participant.name;
    }
    model->resetParticipants(now);
    for (Data::CommsSessionParticipant* gone : qAsConst(kept)) {
        if (gone->getContact()) gone->getContact()->deleteLater();
        gone->deleteLater();
    }
    if (!m_Room->account().owner && !m_Communication->getContact()) nameOwner();
    // The window titles the room again.
    emit m_Communication->participantUpdated();
    if (m_Share) {
        for (const QString& name : names)
            if (!before.contains(name)) emit m_Share->notifyUserJoined(name);
        for (const QString& name : before)
            if (!names.contains(name)) emit m_Share->notifyUserLeft(name);
    }
}

void MeshtideRooms::nameOwner() {
    for (const RoomSession::Participant& participant : m_Room->participants()) {
        if (!participant.leader || participant.self || participant.id == 0) continue;
        auto* owner = new Contacts::IContact(m_Communication);
        // Not 0, which would title the room as the user's own.
        owner->setId(int(participant.id));
        owner->setName(participant.name);
        owner->setDisplayName(participant.name);
        m_Communication->setContact(owner);
        return;
    }
}

void MeshtideRooms::showShare(const TContentItem& item) {
    if (!m_Contents || !m_Share) return;
    m_Contents->addContentItem(item);
    m_Contents->setContentIdToShow(item.id());
    // The area names whose share it shows.
    QString sharer;
    if (m_Room)
        for (const RoomSession::Participant& participant : m_Room->participants())
            if (participant.id == item.creatorID()) sharer = participant.name;
    m_Share->setCurrentSharer(sharer);
    m_Share->setFloorHolder(false);
    m_Share->setState(Meshtide::MeshtideBase::ViewingShare);
}

void MeshtideRooms::endShare(const TContentItem& item) {
    if (!m_Contents || !m_Share) return;
    m_Contents->removeContentItem(item.id());
    if (m_Contents->contentIdToShow() != item.id()) return;
    m_Contents->setContentIdToShow(QString());
    m_Share->setFloorHolder(true);
    if (m_Share->getState() != Meshtide::MeshtideBase::ViewingShare) return;
    m_Share->setState(Meshtide::MeshtideBase::Joined);
    m_Share->setCurrentSharer(QString());
    // The window the share had maximised comes back as it was.
    emit m_Share->shareStopped();
}

void MeshtideRooms::end() {
    // The own share's channels go before the manager.
    delete m_OwnShare;
    if (m_Room) {
        m_Room->disconnect(this);
        m_Room->deleteLater();
        m_Room = nullptr;
        // Its transport thread ends with the manager.
        QTimer::singleShot(0, &RoomSession::releaseManager);
    }
    if (!m_Communication) return;
    CommunicationSession* ended = m_Communication;
    m_Communication = nullptr;
    if (Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr)
        comms->endSession(ended);
    ended->deleteLater();
    // After the ended room's own signal has returned to its manager.
    if (m_Waiting.address.valid) QTimer::singleShot(0, this, &MeshtideRooms::openWaiting);
}

void MeshtideRooms::openWaiting() {
    const Waiting waiting = m_Waiting;
    m_Waiting = Waiting();
    if (waiting.address.valid && !m_Room) open(waiting.address, waiting.owner);
}

}  // namespace Sessions
}  // namespace Corlen
