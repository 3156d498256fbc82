/*
 * Turns the controllers' wishes about chat rooms, and what the XMPP rooms report back, into
 * communication sessions that each carry a room chat. The constructor wires both directions;
 * make() builds, registers and announces a session, and end() takes it out again. Requests go
 * straight on to the rooms, and their outcome comes back later as a signal that is matched to its
 * chat by room address through chatOf(). The session manager is held weakly, so code that reaches
 * through it checks it first. Chats attached to a session made elsewhere are not registered here.
 */
#include "platform/corlen/sessions/xmpp/room_chats.h"

#include <QDateTime>
#include <QXmppDataForm.h>

#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_error.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/chat_rooms_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/room_chat.h"
#include "platform/corlen/xmpp_service/rooms.h"

OVRA_LOG_SOURCE("corlen/sessions/xmpp/rooms")

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using Controllers::CommunicationSession;
using XmppService::Rooms;

namespace {

// The chat's state while its room is being made.
constexpr int kRoomBeingCreated = 4;
// Invitations not yet answered, each with its notification; more are
// dropped, so that others cannot pile them up.
constexpr int kMaxOpenInvitations = 16;

// A refusal of kind Other has no code of its own and comes out as NoJoinError, so the chat still
// hears that the join failed, but without a cause. The switch has no default, which lets a
// compiler point out a refusal added later.
Controllers::ChatError::ChatRoomJoinError joinErrorOf(Rooms::JoinRefusal refusal) {
    using namespace Controllers::ChatError;
    switch (refusal) {
    case Rooms::JoinRefusal::PasswordRequired:
        return PasswordRequired;
    case Rooms::JoinRefusal::WrongPassword:
        return WrongPassword;
    case Rooms::JoinRefusal::MembersOnly:
        return MembersOnly;
    case Rooms::JoinRefusal::Banned:
        return Banned;
    case Rooms::JoinRefusal::Other:
        break;
    }
    return NoJoinError;
}

}  // namespace

// Connects whatever controllers the session has; either may be null, and its requests then never
// arrive here. The rooms' own signals are connected in any case.
RoomChats::RoomChats(SessionManagerBase& session, Rooms& rooms, QObject* parent)
    : QObject(parent), m_Session(&session), m_Rooms(rooms), m_Model(new Models::ChatRoomsModel(rooms, this)) {
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController()) {
        connect(comms, &Controllers::CommsSessionController::groupChatRequested, this,
                [this](const QString& roomJid, Controllers::ChatType::Value type) {
                    // Single chats are not rooms and are left alone here.
                    if (type != Controllers::ChatType::SingleChat) open(roomJid);
                });
        connect(comms, &Controllers::CommsSessionController::roomCreationRequested, this, &RoomChats::create);
        // One contact alone is a one-to-one chat (XmppChats).
        connect(comms, &Controllers::CommsSessionController::chatRequested, this,
                [this](const QList<Contacts::ContactPtr>& contacts, bool group) {
                    // The group flag decides for a lone contact: one contact with the flag set
                    // still gets a room, two contacts get one even without it.
                    if (!group && contacts.size() < 2) return;
                    QStringList jids;
                    for (const Contacts::ContactPtr& contact : contacts)
                        if (contact && !contact->getJid().isEmpty()) jids << contact->getJid();
                    // The list may have become empty when none of the contacts has an address;
                    // createPrivate() turns that down.
                    createPrivate(jids);
                });
    }
    if (Controllers::XmppChatController* xmpp = session.xmppChatController()) {
        // The controller and the filter keep pointers into this object from here on; the
        // destructor takes them back.
        xmpp->setRoomChats(this);
        Models::ChatRoomsFilter* filter = xmpp->getChatRoomsFilter();
        filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
        filter->setSourceModel(m_Model);
        connect(filter, &Models::ChatRoomsFilter::joinRequested, this, &RoomChats::open);
        connect(filter, &Models::ChatRoomsFilter::invitationRequested, this, &RoomChats::inviteContacts);
        connect(&rooms, &Rooms::membersReceived, xmpp, &Controllers::XmppChatController::memberListReceived);
    }
    // The refusal and the operation travel as int because the header only declares Rooms, so its
    // nested enums cannot be named in the slots' signatures. The slots cast them back.
    connect(&rooms, &Rooms::joinRefused, this,
            [this](const QString& roomJid, Rooms::JoinRefusal refusal) { onJoinRefused(roomJid, static_cast<int>(refusal)); });
    connect(&rooms, &Rooms::refused, this, [this](const QString& roomJid, Rooms::Operation operation, const QString&) {
        onRefused(roomJid, static_cast<int>(operation));
    });
    connect(&rooms, &Rooms::configurationReceived, this, &RoomChats::onConfigurationReceived);
    connect(&rooms, &Rooms::configured, this, [this](const QString& roomJid) {
        // Ends the state that create() and createPrivate() set while the room was being made.
        if (RoomChat* chat = chatOf(roomJid)) chat->setState(0);
    });
    connect(&rooms, &Rooms::destroyed, this, &RoomChats::end);
    // Once the room is joined its invitation is answered and frees a place under
    // kMaxOpenInvitations.
    connect(&rooms, &Rooms::joined, this, [this](const QString& roomJid) { m_Invited.remove(roomJid); });
    connect(&rooms, &Rooms::invitationReceived, this,
            [this](const QString& roomJid, const QString& inviter, const QString& reason, const QString& roomName) {
                // A room that already has a chat needs no second notification, so repeated
                // invitations to it end here.
                if (chatOf(roomJid) || !m_Session) return;
                // Sixteen may wait at once; the seventeenth is dropped until one of them is joined
                // or ended.
                if (m_Invited.size() >= kMaxOpenInvitations) {
                    OVRA_WARN << "Invitation to " << roomJid << " dropped: too many unanswered";
                    return;
                }
                m_Invited.insert(roomJid);
                const Contacts::Contacts* contacts = m_Session->contactsManager().data();
                const Contacts::IContact* contact = contacts ? contacts->getContactByJid(inviter).data() : nullptr;
                // The notification names the contact, or the bare inviter when unknown or
                // nameless. An inviter shown as Support with the reason Standup reads "Support:
                // Standup"; without a reason it is just "Support".
                const QString who = contact && !contact->getDisplayName().isEmpty() ? contact->getDisplayName() : inviter;
                // Nothing is joined yet: the join follows when the session's accept is requested,
                // and a decline closes the session.
                make(roomJid, true, reason.isEmpty() ? who : who + QStringLiteral(": ") + reason, roomName);
            });
}

// The model is a child and is deleted after this body, so the filter has to let go of it here.
// With the session manager already gone there is no controller left to reach.
RoomChats::~RoomChats() {
    if (!m_Session) return;
    if (Controllers::XmppChatController* xmpp = m_Session->xmppChatController()) {
        xmpp->setRoomChats(nullptr);
        xmpp->getChatRoomsFilter()->setSourceModel(nullptr);
    }
}

// Looks up by the lowercased address. The result is null for an unknown room, for a session
// already deleted (the QPointer has cleared itself) and for a session whose chat is not a
// RoomChat.
RoomChat* RoomChats::chatOf(const QString& roomJid) const {
    CommunicationSession* session = m_Sessions.value(roomJid.toLower());
    return session ? qobject_cast<RoomChat*>(session->getChatInterface()) : nullptr;
}

// The address is known at once, while the room itself is still being made. The chat therefore
// opens in the being-created state and leaves it when the rooms report it configured.
void RoomChats::create() {
    if (!m_Session) return;
    const QString jid = m_Rooms.create();
    if (jid.isEmpty()) {
        OVRA_WARN << "No room made: no conference service or no connection";
        return;
    }
    make(jid, false)->setState(kRoomBeingCreated);
}

void RoomChats::createPrivate(const QStringList& jids) {
    if (!m_Session) return;
    // Checked before the rooms are asked, so that no room is made with nobody to invite.
    if (jids.isEmpty()) {
        OVRA_WARN << "No group chat made: none of the contacts has a chat address";
        return;
    }
    const QString jid = m_Rooms.createPrivate(jids);
    if (jid.isEmpty()) {
        OVRA_WARN << "No group chat made: no conference service or no connection";
        return;
    }
    make(jid, false)->setState(kRoomBeingCreated);
}

// Reached from the group chat request and from the rooms view. An existing chat is reused, so
// opening a room twice makes one session.
void RoomChats::open(const QString& roomJid) {
    const QString jid = roomJid.toLower();
    if (!m_Session) return;
    if (!chatOf(jid)) make(jid, false);
    // Joined only after the chat exists: onJoinRefused() drops a refusal it finds no chat for, and
    // the user would not hear of it.
    m_Rooms.join(jid);
}

// The address is the lowercased name, an at sign and the conference domain, so Team and team lead
// to the same room. The session remains its maker's: it is not put into m_Sessions, so chatOf()
// and end() do not know it.
RoomChat* RoomChats::attach(CommunicationSession& session, const QString& name, const QString& nick) {
    if (!m_Session || m_Rooms.conferenceDomain().isEmpty() || name.isEmpty()) return nullptr;
    const QString jid = name.toLower() + QLatin1Char('@') + m_Rooms.conferenceDomain();
    auto* chat = new RoomChat(jid, m_Rooms, m_Session->contactsManager(), session, RoomChat::Participants::SessionsOwn);
    session.setChatInterface(chat);
    // The rooms object is the connection's context and the lambda holds only the rooms and the
    // address. The room is thus left even if this object went before the session, and nothing is
    // called once the rooms are gone.
    connect(&session, &QObject::destroyed, &m_Rooms, [rooms = &m_Rooms, jid] { rooms->leave(jid); });
    m_Rooms.joinUnlisted(jid, nick);
    return chat;
}

// The form arrives in onConfigurationReceived(); a refusal is handled in onRefused() under
// Configure.
void RoomChats::requestConfiguration(const QString& roomJid) { m_Rooms.requestConfiguration(roomJid); }

void RoomChats::configure(const QString& roomJid, const QXmppDataForm& form) {
    m_Rooms.submitConfiguration(roomJid, form);
}

void RoomChats::cancelConfiguration(const QString& roomJid) { m_Rooms.cancelConfiguration(roomJid); }

// The session stays until the rooms report the room destroyed, which calls end(). A refusal leaves
// the chat open.
void RoomChats::destroy(const QString& roomJid) { m_Rooms.destroy(roomJid); }

void RoomChats::kick(const QString& roomJid, const QString& userId) { m_Rooms.kick(roomJid, userId); }

void RoomChats::promote(const QString& roomJid, const QString& userId) { m_Rooms.promote(roomJid, userId); }

void RoomChats::demote(const QString& roomJid, const QString& userId) { m_Rooms.demote(roomJid, userId); }

// Tries the join again with the password. The chat is still there because onJoinRefused() keeps it
// for both password refusals.
void RoomChats::passwordEntered(const QString& roomJid, const QString& password) {
    m_Rooms.join(roomJid, password);
}

// Giving up on the password ends the session; the address is lowercased to match the lookup in
// chatOf().
void RoomChats::passwordCanceled(const QString& roomJid) { end(roomJid.toLower()); }

void RoomChats::requestMembers(const QString& roomJid) { m_Rooms.requestMembers(roomJid); }

void RoomChats::removeMembers(const QString& roomJid, const QStringList& jids) { m_Rooms.removeMembers(roomJid, jids); }

void RoomChats::invite(const QString& roomJid, const QStringList& jids) {
    for (const QString& jid : jids) m_Rooms.invite(roomJid, jid);
}

void RoomChats::inviteContacts(const QString& roomJid, const QString& contactIds) {
    if (!m_Session) return;
    const Contacts::Contacts* contacts = m_Session->contactsManager().data();
    QStringList jids;
    // Empty parts are skipped, so "7,,12" names the contacts 7 and 12. A part that is no number
    // turns into id 0 and is looked up as such; ids without a contact are passed over.
    for (const QString& id : contactIds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const Contacts::IContact* contact = contacts ? contacts->getContactById(id.toInt()) : nullptr)
            if (!contact->getJid().isEmpty()) jids << contact->getJid();
    invite(roomJid, jids);
}

// Builds the session, its chat and its actions, registers them and announces the session. It uses
// m_Session unchecked, so callers must have checked it. The address is the key in m_Sessions
// exactly as given, and an entry already under it would be replaced.
RoomChat* RoomChats::make(const QString& roomJid, bool incoming, const QString& reason, const QString& roomName) {
    auto* session = new CommunicationSession(this);
    auto* chat = new RoomChat(roomJid, m_Rooms, m_Session->contactsManager(), *session);
    session->setChatInterface(chat);
    session->setJid(roomJid);
    session->setGroup(true);
    session->setChatActive(true);
    session->setState(CommunicationSession::Chat | CommunicationSession::Group);
    // The room's window writes into the chat while the session offers it.
    session->setActions({Actions::ActionData(Actions::Action::Chat)});
    auto* actions = new Actions::Provider(m_Session->getConfig(), session);
    actions->setActionSource(session);
    session->setActionsProvider(actions);
    // Asked for by the user, its window comes forward.
    chat->setUserCreatedRoom(!incoming);
    chat->setReasonText(reason);
    // A room without a name goes by its address.
    chat->setContactName(roomName.isEmpty() ? roomJid : roomName);
    chat->setTimeStamp(QDateTime::currentDateTime());
    // Registered before the session is announced, so whoever reacts to the announcement already
    // finds the chat through chatOf().
    m_Sessions.insert(roomJid, session);
    // The room is left first, while the chat still exists, and the session is dropped after it.
    connect(session, &CommunicationSession::closeRequested, this, [this, roomJid, chat] {
        chat->close();
        end(roomJid);
    });
    // An invitation declined, or a chat the window let go.
    connect(session, &CommunicationSession::chatClosed, this, [this, roomJid, chat] {
        chat->close();
        end(roomJid);
    });
    connect(session, &CommunicationSession::chatAcceptRequested, this, [this, roomJid] {
        // Accepting an invitation is what joins the room; a room already joined is not joined
        // again.
        if (!m_Rooms.isJoined(roomJid)) m_Rooms.join(roomJid);
    });
    connect(session, &CommunicationSession::participantsAdded, this,
            [this, roomJid](const QString& ids, const QString&) { inviteContacts(roomJid, ids); });
    // Announced last, with all connections in place, so that an accept or a close following at
    // once is not lost.
    if (Controllers::CommsSessionController* comms = m_Session->getCommsSessionController())
        comms->announceSession(session, incoming);
    return chat;
}

// Safe to reach more than once for a room, as when a close is followed by the room's destruction:
// the later call finds no session and stops.
void RoomChats::end(const QString& roomJid) {
    m_Invited.remove(roomJid);
    // Taken out before the controller is told, so a call coming back here from endSession() finds
    // nothing left to end.
    CommunicationSession* session = m_Sessions.take(roomJid);
    if (!session) return;
    if (Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr)
        comms->endSession(session);
    // Deleted later, because this often runs inside one of the session's own signals.
    session->deleteLater();
}

void RoomChats::onJoinRefused(const QString& roomJid, int refusal) {
    const auto why = static_cast<Rooms::JoinRefusal>(refusal);
    RoomChat* chat = chatOf(roomJid);
    if (!chat) return;
    // Sent before the session may end below, while the chat can still pass it on. Banned, for
    // instance, is reported and then closes the session; a wrong password is reported and leaves
    // it open for another try.
    emit chat->authorizationFailed(roomJid, joinErrorOf(why));
    // A password prompt answers for the password rooms; the others end.
    if (why != Rooms::JoinRefusal::PasswordRequired && why != Rooms::JoinRefusal::WrongPassword) end(roomJid);
}

// Passes a refusal to whoever can show it: configuration and destruction to the chat controller, a
// failed dismissal to the participants of the room's session. A refused moderation or invitation
// is only logged, and a refused message is not handled here.
void RoomChats::onRefused(const QString& roomJid, int operation) {
    Controllers::XmppChatController* xmpp = m_Session ? m_Session->xmppChatController() : nullptr;
    switch (static_cast<Rooms::Operation>(operation)) {
    case Rooms::Operation::Configure:
        if (xmpp) emit xmpp->roomConfigurationForbidden();
        break;
    case Rooms::Operation::Destroy:
        if (xmpp) emit xmpp->roomDestructionFailed(roomJid);
        break;
    case Rooms::Operation::Kick:
        OVRA_WARN << "Room " << roomJid << " refused to dismiss an occupant";
        // A room without a session has no participants to tell; the log line is all that remains.
        if (RoomChat* chat = chatOf(roomJid))
            emit chat->session().getParticipants()->errorReceived(MyRoom::MeetMeDismissFailed);
        break;
    case Rooms::Operation::Moderate:
    case Rooms::Operation::Invite:
        OVRA_WARN << "Room " << roomJid << " refused a change of its occupants";
        break;
    case Rooms::Operation::Send:
        break;
    }
}

void RoomChats::onConfigurationReceived(const QString& roomJid, const QXmppDataForm& form) {
    // The chat is null for a room without a session, so receivers have to expect that.
    if (Controllers::XmppChatController* xmpp = m_Session ? m_Session->xmppChatController() : nullptr)
        emit xmpp->xmppRoomConfigReceived(roomJid, form, chatOf(roomJid));
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
