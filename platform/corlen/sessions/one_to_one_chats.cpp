/*
 * Routes the user's chat requests and the carrier's events into one communication session per
 * peer, keyed by the lower-case address. An arriving message goes to the running chat; without
 * one, the history decides whether it is dropped as known, stored quietly or opens a session
 * through open(). That method builds session and chat, registers them and announces them through
 * the comms controller; closing the chat takes the entry out again before the session is ended and
 * deleted. The session manager is guarded and may go first, while the carrier is held by reference
 * and must outlive this object.
 */
#include "platform/corlen/sessions/one_to_one_chats.h"

#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/chat_history_recorder.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/one_to_one_chat.h"
#include "platform/corlen/xmpp_service/chat_history.h"

OVRA_LOG_SOURCE("corlen/sessions/one_to_one_chats")

namespace Corlen {
namespace Sessions {

using Controllers::CommunicationSession;
using Chats::ChatMessage;
using Xmpp::OneToOneChat;

namespace {

// How much of a conversation a new machine reads from the server's archive.
constexpr int kArchivedMessages = 50;

}  // namespace

OneToOneChats::OneToOneChats(SessionManagerBase& session, Chats::ChatCarrier& carrier, const QString& historyFolder,
                             const QString& ownAddress, QObject* parent)
    : QObject(parent),
      m_Session(&session),
      m_Carrier(carrier),
      m_History(new XmppService::ChatHistory(historyFolder)),
      m_OwnAddress(ownAddress) {
    QPointer<SessionManagerBase> guarded(&session);
    // The recorder gets a way to ask for the database, not the pointer itself: initCommsDb()
    // deletes and replaces the database when the paths change, and the session may be gone by the
    // time a conversation is written.
    m_Recorder = new ChatHistoryRecorder([guarded] { return guarded ? guarded->getCommsDb() : nullptr; }, this);
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController())
        connect(comms, &Controllers::CommsSessionController::chatRequested, this, &OneToOneChats::onChatRequested);
    connect(&carrier, &Chats::ChatCarrier::received, this, &OneToOneChats::onReceived);
    connect(&carrier, &Chats::ChatCarrier::typingChanged, this, [this](const QString& peer, bool typing) {
        if (OneToOneChat* chat = chatWith(peer)) chat->peerTyping(typing);
    });
    connect(&carrier, &Chats::ChatCarrier::delivered, this, [this](const QString& peer, const QString& id) {
        // Stored even with no window open.
        if (OneToOneChat* chat = chatWith(peer))
            chat->markDelivered(id);
        else
            m_History->markDelivered(peer, id);
    });
    // With no running chat this report is dropped, unlike a delivery, which goes to the history.
    connect(&carrier, &Chats::ChatCarrier::sentOut, this, [this](const QString& peer, const QString& id) {
        if (OneToOneChat* chat = chatWith(peer)) chat->markSent(id);
    });
}

// The sessions are deleted here, at once, because their chats were given m_History by reference
// and it is destroyed right after this body. With the session manager already gone there is no
// controller to tell, and the sessions still alive are just deleted.
OneToOneChats::~OneToOneChats() {
    Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
    for (const QPointer<CommunicationSession>& session : qAsConst(m_Sessions)) {
        if (!session) continue;
        if (comms) comms->endSession(session);
        delete session;
    }
}

// Null also when the session was deleted elsewhere, as the guarded pointer then reads null, or
// when its chat interface is of another type.
OneToOneChat* OneToOneChats::chatWith(const QString& peer) const {
    const QPointer<CommunicationSession> session = m_Sessions.value(peer.toLower());
    return session ? qobject_cast<OneToOneChat*>(session->getChatInterface()) : nullptr;
}

void OneToOneChats::onChatRequested(const QList<Contacts::ContactPtr>& contacts, bool group) {
    // Group chats and the contacts of other carriers are not ours.
    if (group || contacts.size() != 1 || !contacts.first()) return;
    const QString peer = addressOf(*contacts.first());
    if (!peer.isEmpty()) open(peer, false, nullptr);
}

void OneToOneChats::onReceived(const ChatMessage& message) {
    if (OneToOneChat* chat = chatWith(message.peer)) {
        chat->take(message);
        return;
    }
    // Handed again by the server after a sign-out: nothing new to tell.
    if (m_History->contains(message)) return;
    // The archive's answer for a chat closed meanwhile: kept, not announced.
    if (message.archived) {
        m_History->append(message);
        return;
    }
    // An outgoing message with no running chat opens a session too, but one not announced as
    // incoming.
    open(message.peer, !message.outgoing, &message);
}

CommunicationSession* OneToOneChats::open(const QString& peer, bool incoming, const ChatMessage* first) {
    Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
    if (!comms) return nullptr;
    const QString key = peer.toLower();
    // An entry whose session has been destroyed reads null here, so a new session is built and the
    // insert below overwrites the stale entry.
    if (CommunicationSession* running = m_Sessions.value(key)) {
        emit comms->sessionReady(running);
        return running;
    }
    auto* session = new CommunicationSession(comms);
    // A child of the session, so deleting the session takes the chat with it.
    auto* chat = new OneToOneChat(key, m_OwnAddress, m_Carrier, *m_History, session);
    Contacts::IContact* contact = contactOf(key);
    if (contact) {
        session->setContact(contact);
        session->getParticipants()->addParticipant(contact);
        chat->setContactName(contact->getDisplayName());
    }
    session->setJid(key);
    // What the chat view's input needs to be open for writing.
    session->setActions({Actions::ActionData(Actions::Action::Chat)});
    session->setChatInterface(chat);
    session->setChatActive(true);
    session->setState(CommunicationSession::Chat);
    m_Recorder->follow(*session, key, contact ? contact->getDisplayName() : QString());
    // A machine without the conversation reads its recent part from the
    // server.
    const bool unknown = m_History->messages(key).isEmpty();
    // The history had to be asked before this: a first message stored by now would make a new
    // conversation look known, and the archive would not be fetched.
    if (first) chat->take(*first);
    if (unknown) m_Carrier.fetchArchive(key, kArchivedMessages);
    // Registered before the signals below, so that whoever handles them finds the chat through
    // chatWith().
    m_Sessions.insert(key, session);
    // The user closing the chat, or its window, ends the session; the
    // history stays, and the next request or message opens a new one.
    connect(session, &CommunicationSession::closeRequested, session, &CommunicationSession::closeChat);
    connect(session, &CommunicationSession::chatClosed, this, [this, key, comms] {
        // Taken out first, so a repeated chatClosed finds nothing and returns, and a request
        // arriving from here on opens a new session.
        const QPointer<CommunicationSession> closing = m_Sessions.take(key);
        if (!closing) return;
        m_Carrier.leave(key);
        comms->endSession(closing);
        // Deleted later, not now: the session is the sender of the signal being handled.
        closing->deleteLater();
    });
    emit opening(session);
    comms->announceSession(session, incoming);
    return session;
}

}  // namespace Sessions
}  // namespace Corlen
