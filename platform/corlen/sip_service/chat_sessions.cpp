#include "platform/corlen/sip_service/chat_sessions.h"

#include "ovra/core/log.h"
#include "ovra/date/date.h"
#include "ovra/imdn/imdn.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/sip_service/chat_text.h"
#include "platform/corlen/sip_service/page_messages.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sip_service/chat_sessions")

namespace Corlen {
namespace SipService {

using Chats::ChatMessage;
using Ovra::Bytes;
using Ovra::Container::List;
using Ovra::IM::IncomingMessagePtr;
using Ovra::IM::OutgoingMessagePtr;
using Ovra::IM::ParticipantPtr;

namespace {

const char kDeliveryWanted[] = "positive-delivery";

}  // namespace

ChatSessions::ChatSessions(const SmartPtr<Ovra::Sip::StackPtr>& stack, const SmartPtr<Ovra::Msrp::StackPtr>& msrp,
                           const QString& ownAddress, QObject* parent)
    : ChatCarrier(parent), m_Stack(stack), m_OwnAddress(ownAddress) {
    if (m_Stack.isNull()) return;
    m_Pages = new PageMessages(m_Stack, this);
    connect(m_Pages, &PageMessages::received, this, &ChatSessions::deliver);
    if (msrp.isNull()) return;
    m_Stack->m_ServerSettings.setIsComposing1to1(true);
    m_Messenger = new Ovra::Sip::Msrp::MessengerPtr;
    if (!m_Messenger->Initialize(m_Stack, msrp)) {
        OVRA_WARN << "No SIP chats: the messenger did not start";
        m_Messenger = nullptr;
        return;
    }
    // CPIM carries the message ids the delivery notices name.
    m_Messenger->m_ChatSettings.cpimForAllChats = true;
    Ovra::Events::Connect(m_Messenger->sigNewChat, this, &ChatSessions::onNewChat);
}

ChatSessions::~ChatSessions() {
    closeAll();
    m_Messenger = nullptr;
}

void ChatSessions::closeAll() {
    const QHash<QString, Conversation> conversations = m_Conversations;
    m_Conversations.clear();
    for (const Conversation& c : conversations)
        if (!c.chat.isNull() && c.chat->m_State != Ovra::IM::ChatPtr::ChatState::Closed) c.chat->Close();
}

ChatMessage ChatSessions::send(const QString& peer, const QString& text) {
    ChatMessage sent;
    const auto uri = Ovra::Sip::parseUri(QSTB(peer));
    if (uri.isNull() || !ChatText::sendable(text)) {
        OVRA_WARN << "A chat message not sent: a bad address or a bad length";
        return sent;
    }
    const QString key = ChatText::peerKey(uri);
    if (m_Messenger.isNull()) {
        // No sessions: every message goes alone.
        return m_Pages && m_Pages->send(key, text) ? ChatText::outgoing(key, text) : sent;
    }
    Conversation& conversation = conversationWith(key);
    if (conversation.waiting.size() >= kMaxWaiting) {
        OVRA_WARN << "A chat message not sent: too many wait for the peer";
        return sent;
    }
    sent = ChatText::outgoing(key, text);
    conversation.waiting << Waiting{sent.id, text};
    flush(key);
    return sent;
}

void ChatSessions::sendTyping(const QString& peer, bool typing) {
    const auto found = m_Conversations.constFind(peer.toLower());
    // Typing alone invites no one.
    if (found == m_Conversations.constEnd() || found->chat.isNull() || !found->chat->isOpen()) return;
    found->chat->sendTypingNotification(typing);
}

void ChatSessions::leave(const QString& peer) {
    const Conversation left = m_Conversations.take(peer.toLower());
    if (!left.waiting.isEmpty())
        OVRA_WARN << left.waiting.size() << " chat messages to " << peer.toStdString().c_str()
                  << " not sent: the chat was closed";
    if (!left.chat.isNull() && left.chat->m_State != Ovra::IM::ChatPtr::ChatState::Closed) left.chat->Close();
}

ChatSessions::Conversation& ChatSessions::conversationWith(const QString& peer) {
    Conversation& conversation = m_Conversations[peer];
    if (!conversation.chat.isNull() && conversation.chat->m_State != Ovra::IM::ChatPtr::ChatState::Closed)
        return conversation;
    conversation.chat = m_Messenger->initializeChat();
    watch(conversation.chat);
    SmartPtr<ParticipantPtr> party(new ParticipantPtr);
    party->m_Uri = Ovra::Sip::parseUri(QSTB(peer));
    if (!conversation.chat->Open(List<SmartPtr<ParticipantPtr>>() << party, Bytes(), false, false))
        OVRA_WARN << "The chat with " << peer.toStdString().c_str() << " did not open";
    return conversation;
}

QString ChatSessions::peerOf(const ChatRef& chat) const {
    if (chat.isNull() || chat->m_Participants.isNull()) return QString();
    const SmartPtr<ParticipantPtr> party = chat->m_Participants->getParticipant(0u);
    return party.isNull() ? QString() : ChatText::peerKey(party->m_Uri);
}

void ChatSessions::watch(const ChatRef& chat) {
    Ovra::Events::Connect(chat->sigOpened, this, &ChatSessions::onOpened);
    Ovra::Events::Connect(chat->sigClosed, this, &ChatSessions::onClosed);
    Ovra::Events::Connect(chat->sigIncomingMessage, this, &ChatSessions::onMessage);
    Ovra::Events::Connect(chat->sigIsComposing, this, &ChatSessions::onComposing);
    Ovra::Events::Connect(chat->sigDispositionNotification, this, &ChatSessions::onNotice);
}

bool ChatSessions::transmit(const QString& peer, const ChatRef& chat, const Waiting& message) {
    const SmartPtr<OutgoingMessagePtr> out = chat->createNewOutgoingMessage(false);
    if (out.isNull()) return false;
    out->setContentType(Bytes(ChatText::kType));
    out->setBody(QSTB(message.text));
    out->setFrom(Ovra::Sip::parseUri(QSTB(m_OwnAddress)));
    out->setTo(Ovra::Sip::parseUri(QSTB(peer)));
    out->setDispositionNotifications(List<Bytes>() << Bytes(kDeliveryWanted));
    if (!out->Send()) return false;
    const QString wireId = BTQS(out->getId());
    if (wireId.isEmpty()) return true;
    m_AwaitingNotice.insert(wireId, qMakePair(peer, message.id));
    m_NoticeOrder << wireId;
    while (m_NoticeOrder.size() > kMaxAwaitingNotice) m_AwaitingNotice.remove(m_NoticeOrder.takeFirst());
    return true;
}

void ChatSessions::flush(const QString& peer) {
    const auto found = m_Conversations.find(peer);
    if (found == m_Conversations.end() || found->chat.isNull() || !found->chat->isOpen()) return;
    const ChatRef chat = found->chat;
    while (!found->waiting.isEmpty() && transmit(peer, chat, found->waiting.first())) found->waiting.removeFirst();
}

void ChatSessions::onNewChat(ChatRef chat, List<SmartPtr<ParticipantPtr>>) {
    const QString peer = peerOf(chat);
    if (peer.isEmpty() || chat->isGroupChat()) {
        OVRA_WARN << "A chat offer without one party refused";
        chat->Reject();
        return;
    }
    // The peer's new session replaces an old one of ours that he has left.
    Conversation& conversation = m_Conversations[peer];
    if (!conversation.chat.isNull() && conversation.chat->m_State != Ovra::IM::ChatPtr::ChatState::Closed &&
        conversation.chat.Raw() != chat.Raw())
        conversation.chat->Close();
    conversation.chat = chat;
    watch(chat);
    chat->Accept();
}

void ChatSessions::onOpened(ChatRef chat) { flush(peerOf(chat)); }

void ChatSessions::onClosed(ChatRef chat, int status) {
    for (auto it = m_Arriving.begin(); it != m_Arriving.end();)
        it = it->chat.Raw() == chat.Raw() ? m_Arriving.erase(it) : std::next(it);
    const QString peer = peerOf(chat);
    const auto found = m_Conversations.find(peer);
    if (found == m_Conversations.end() || found->chat.Raw() != chat.Raw()) return;
    const QList<Waiting> waiting = found->waiting;
    m_Conversations.erase(found);
    if (waiting.isEmpty()) return;
    OVRA_INFO << "The chat session with " << peer.toStdString().c_str() << " ended with " << status << ": "
              << waiting.size() << " messages go as page-mode messages";
    sendAsPages(peer, waiting);
}

void ChatSessions::sendAsPages(const QString& peer, const QList<Waiting>& waiting) {
    for (const Waiting& message : waiting)
        if (!m_Pages || !m_Pages->send(peer, message.text))
            OVRA_WARN << "A chat message to " << peer.toStdString().c_str() << " not sent";
}

void ChatSessions::onMessage(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr>, SmartPtr<IncomingMessagePtr> message) {
    if (message.isNull()) return;
    if (m_Arriving.size() >= kMaxArriving) {
        OVRA_WARN << "A chat message dropped: too many arrive at once";
        return;
    }
    // The peer is the party of the session, whatever the message claims.
    m_Arriving.insert(message.Raw(), Arriving{peerOf(chat), chat, message});
    Ovra::Events::Connect(message->sigCompleted, this, &ChatSessions::onCompleted);
    Ovra::Events::Connect(message->sigFailed, this, &ChatSessions::onFailed);
}

void ChatSessions::onFailed(SmartPtr<IncomingMessagePtr> message) { m_Arriving.remove(message.Raw()); }

void ChatSessions::onCompleted(SmartPtr<IncomingMessagePtr> message) {
    const Arriving from = m_Arriving.take(message.Raw());
    if (from.chat.isNull()) return;
    const std::optional<ChatMessage> taken = ChatText::incoming(*message.Raw(), from.peer);
    if (!taken) return;
    for (const Bytes& wanted : message->getDispositionNotifications())
        if (BTQS(wanted).contains(QLatin1String(kDeliveryWanted)) && !BTQS(message->getId()).isEmpty()) {
            Ovra::Date now;
            now.now(true);
            from.chat->sendDispositionNotification(message->getId(), now, Ovra::IMDN::ImdnDelivery, true);
        }
    deliver(*taken);
}

void ChatSessions::startDelivering() {
    m_Delivering = true;
    const QList<ChatMessage> early = m_Early;
    m_Early.clear();
    for (const ChatMessage& message : early) emit received(message);
}

void ChatSessions::deliver(const ChatMessage& message) {
    if (m_Delivering) {
        emit received(message);
        return;
    }
    if (m_Early.size() >= kMaxArriving) {
        OVRA_WARN << "A chat message dropped: too many came before the chats were ready";
        return;
    }
    m_Early << message;
}

void ChatSessions::onComposing(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr>, bool active) {
    const QString peer = peerOf(chat);
    if (!peer.isEmpty()) emit typingChanged(peer, active);
}

void ChatSessions::onNotice(SmartPtr<Ovra::IMDN::ImdnPtr> notice) {
    // Only a notice that it arrived; a failed delivery is no confirmation.
    if (notice.isNull() || notice->Type() != Ovra::IMDN::ImdnDelivery ||
        BTQS(notice->Status()).compare(QLatin1String("delivered"), Qt::CaseInsensitive) != 0)
        return;
    const auto found = m_AwaitingNotice.find(BTQS(notice->MessageId()));
    if (found == m_AwaitingNotice.end()) return;
    const QPair<QString, QString> sent = found.value();
    m_AwaitingNotice.erase(found);
    m_NoticeOrder.removeOne(BTQS(notice->MessageId()));
    emit delivered(sent.first, sent.second);
}

}  // namespace SipService
}  // namespace Corlen
