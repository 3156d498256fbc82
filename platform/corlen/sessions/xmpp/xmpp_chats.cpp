#include "platform/corlen/sessions/xmpp/xmpp_chats.h"

#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/one_to_one_chat.h"
#include "platform/corlen/xmpp_service/chat_channel.h"
#include "platform/corlen/xmpp_service/chat_history.h"

OVRA_LOG_SOURCE("corlen/sessions/xmpp/chats")

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using Controllers::CommunicationSession;
using XmppService::ChatMessage;

namespace {

// How much of a conversation a new machine reads from the server's archive.
constexpr int kArchivedMessages = 50;

}  // namespace

XmppChats::XmppChats(SessionManagerBase& session, XmppService::ChatChannel& channel, const QString& historyFolder,
                     const QString& ownJid, QObject* parent)
    : QObject(parent),
      m_Session(&session),
      m_Channel(channel),
      m_History(new XmppService::ChatHistory(historyFolder)),
      m_OwnJid(ownJid) {
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController())
        connect(comms, &Controllers::CommsSessionController::chatRequested, this, &XmppChats::onChatRequested);
    connect(&channel, &XmppService::ChatChannel::received, this, &XmppChats::onReceived);
    connect(&channel, &XmppService::ChatChannel::typingChanged, this, [this](const QString& peer, bool typing) {
        if (OneToOneChat* chat = chatWith(peer)) chat->peerTyping(typing);
    });
    connect(&channel, &XmppService::ChatChannel::delivered, this, [this](const QString& peer, const QString& id) {
        // Stored even with no window open.
        if (OneToOneChat* chat = chatWith(peer))
            chat->markDelivered(id);
        else
            m_History->markDelivered(peer, id);
    });
}

XmppChats::~XmppChats() {
    Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
    for (const QPointer<CommunicationSession>& session : qAsConst(m_Sessions)) {
        if (!session) continue;
        if (comms) comms->endSession(session);
        delete session;
    }
}

OneToOneChat* XmppChats::chatWith(const QString& peer) const {
    const QPointer<CommunicationSession> session = m_Sessions.value(peer.toLower());
    return session ? qobject_cast<OneToOneChat*>(session->getChatInterface()) : nullptr;
}

Contacts::IContact* XmppChats::contactOf(const QString& peer) const {
    Contacts::Contacts* contacts = m_Session ? m_Session->contactsManager().data() : nullptr;
    if (!contacts) return nullptr;
    if (Contacts::ContactPtr known = contacts->getContactByJid(peer)) return known.data();
    // Someone outside the list is shown by the address.
    Contacts::ContactPtr stranger = contacts->getContactByAddress(peer, true, 0);
    if (stranger && stranger->isTemporary()) {
        if (stranger->getDisplayName().isEmpty()) stranger->setDisplayName(peer);
        stranger->setJid(peer);
    }
    return stranger.data();
}

void XmppChats::onChatRequested(const QList<Contacts::ContactPtr>& contacts, bool group) {
    // Several contacts make a private room (RoomChats).
    if (group || contacts.size() != 1) return;
    const QString peer = contacts.first() ? contacts.first()->getJid() : QString();
    if (peer.isEmpty()) {
        OVRA_WARN << "The contact has no chat address";
        return;
    }
    open(peer, false, nullptr);
}

void XmppChats::onReceived(const ChatMessage& message) {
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
    open(message.peer, !message.outgoing, &message);
}

CommunicationSession* XmppChats::open(const QString& peer, bool incoming, const ChatMessage* first) {
    Controllers::CommsSessionController* comms = m_Session ? m_Session->getCommsSessionController() : nullptr;
    if (!comms) return nullptr;
    const QString key = peer.toLower();
    if (CommunicationSession* running = m_Sessions.value(key)) {
        emit comms->sessionReady(running);
        return running;
    }
    auto* session = new CommunicationSession(comms);
    auto* chat = new OneToOneChat(key, m_OwnJid, m_Channel, *m_History, session);
    if (Contacts::IContact* contact = contactOf(key)) {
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
    // A machine without the conversation reads its recent part from the
    // server.
    const bool unknown = m_History->messages(key).isEmpty();
    if (first) chat->take(*first);
    if (unknown) m_Channel.fetchArchive(key, kArchivedMessages);
    m_Sessions.insert(key, session);
    // The user closing the chat ends the session; the history stays.
    connect(session, &CommunicationSession::chatClosed, this, [this, key, comms] {
        const QPointer<CommunicationSession> closing = m_Sessions.take(key);
        if (!closing) return;
        comms->endSession(closing);
        closing->deleteLater();
    });
    comms->announceSession(session, incoming);
    return session;
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
