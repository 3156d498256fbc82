#include "platform/corlen/sip_service/page_messages.h"

#include "ovra/core/log.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/sip_service/chat_text.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sip_service/page_messages")

namespace Corlen {
namespace SipService {

using Chats::ChatMessage;
using Ovra::Bytes;
using Ovra::Container::List;
using Ovra::IM::IncomingMessagePtr;
using Ovra::IM::OutgoingMessagePtr;
using Ovra::IM::ParticipantPtr;

namespace {

// The TP-VP the messenger's chats would give an SMS; texts here are no SMS.
const unsigned char kValidityPeriod = 0xA7;

}  // namespace

PageMessages::PageMessages(const SmartPtr<Ovra::Sip::StackPtr>& stack, QObject* parent) : QObject(parent) {
    if (stack.isNull()) return;
    m_Messenger = new Ovra::Sip::Pager::MessengerPtr(Bytes(), kValidityPeriod);
    m_Messenger->Initialize(stack);
    Ovra::Events::Connect(m_Messenger->sigNewChat, this, &PageMessages::onNewChat);
}

PageMessages::~PageMessages() {
    const QHash<QString, ChatRef> chats = m_Chats;
    m_Chats.clear();
    // A message in flight keeps its chat until it ends.
    for (const ChatRef& chat : chats) chat->Close();
    m_Messenger = nullptr;
}

bool PageMessages::send(const QString& peer, const QString& text) {
    const auto uri = Ovra::Sip::parseUri(QSTB(peer));
    if (m_Messenger.isNull() || uri.isNull() || !ChatText::sendable(text)) {
        OVRA_WARN << "A page-mode message not sent: no messenger, a bad address or a bad length";
        return false;
    }
    const ChatRef chat = chatWith(ChatText::peerKey(uri));
    const SmartPtr<OutgoingMessagePtr> out = chat.isNull() ? SmartPtr<OutgoingMessagePtr>()
                                                           : chat->createNewOutgoingMessage(false);
    if (out.isNull()) return false;
    out->setContentType(Bytes(ChatText::kType));
    out->setBody(QSTB(text));
    out->setTo(uri);
    Ovra::Events::Connect(out->sigSuccess, this, &PageMessages::onSent);
    Ovra::Events::Connect(out->sigFailed, this, &PageMessages::onFailed);
    return out->Send();
}

PageMessages::ChatRef PageMessages::chatWith(const QString& peer) {
    const auto found = m_Chats.constFind(peer);
    if (found != m_Chats.constEnd()) return *found;
    ChatRef chat = m_Messenger->initializeChat();
    if (chat.isNull()) return chat;
    SmartPtr<ParticipantPtr> party(new ParticipantPtr);
    party->m_Uri = Ovra::Sip::parseUri(QSTB(peer));
    if (!chat->Open(List<SmartPtr<ParticipantPtr>>() << party, Bytes(), false, false)) return ChatRef();
    keep(peer, chat);
    return chat;
}

void PageMessages::keep(const QString& peer, const ChatRef& chat) {
    Ovra::Events::Connect(chat->sigIncomingMessage, this, &PageMessages::onMessage);
    m_Chats.insert(peer, chat);
    m_Order << peer;
    while (m_Order.size() > kMaxPeers) {
        const ChatRef oldest = m_Chats.take(m_Order.takeFirst());
        if (!oldest.isNull()) oldest->Close();
    }
}

void PageMessages::onNewChat(ChatRef chat, List<SmartPtr<ParticipantPtr>> participants) {
    const QString peer = participants.isEmpty() ? QString() : ChatText::peerKey(participants[0]->m_Uri);
    // SMS and senders without an address are not conversations of ours.
    if (peer.isEmpty() || !peer.startsWith(QLatin1String("sip")) || chat->isSMSMessage()) return;
    const ChatRef old = m_Chats.take(peer);
    m_Order.removeOne(peer);
    if (!old.isNull()) old->Close();
    chat->Accept();
    keep(peer, chat);
}

void PageMessages::onMessage(ChatRef chat, SmartPtr<Ovra::Sip::UriPtr>, SmartPtr<IncomingMessagePtr> message) {
    if (message.isNull()) return;
    // The peer is the chat's party: the sender the messenger found it by.
    const SmartPtr<ParticipantPtr> party =
        chat->m_Participants.isNull() ? SmartPtr<ParticipantPtr>() : chat->m_Participants->getParticipant(0u);
    const std::optional<ChatMessage> taken =
        ChatText::incoming(*message.Raw(), party.isNull() ? QString() : ChatText::peerKey(party->m_Uri));
    if (taken) emit received(*taken);
}

void PageMessages::onSent(SmartPtr<OutgoingMessagePtr> message) {
    OVRA_INFO << "A page-mode message was taken with " << message->getErrorCode();
}

void PageMessages::onFailed(SmartPtr<OutgoingMessagePtr> message) {
    OVRA_WARN << "A page-mode message was refused with " << message->getErrorCode() << " "
              << BTQS(message->getStatusLineText()).toStdString().c_str();
}

}  // namespace SipService
}  // namespace Corlen
