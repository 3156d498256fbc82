#include "platform/corlen/sessions/xmpp/one_to_one_chat.h"

#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/xmpp_service/chat_history.h"

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using XmppService::ChatMessage;

namespace {

Data::Message::Data rowOf(const ChatMessage& message, const QString& ownJid) {
    Data::Message::Data row;
    row.direction = message.outgoing ? 0 : 1;
    row.timeStamp = message.time;
    row.text = message.text;
    row.sender = message.outgoing ? ownJid : message.peer;
    row.id = message.id;
    row.waiting = message.waiting;
    return row;
}

}  // namespace

OneToOneChat::OneToOneChat(const QString& peer, const QString& ownJid, Chats::ChatCarrier& carrier,
                           XmppService::ChatHistory& history, QObject* parent)
    : XmppChat(parent),
      m_Peer(peer),
      m_OwnJid(ownJid),
      m_Carrier(carrier),
      m_History(history),
      m_Model(new Models::ChatModel(this)) {
    setChatType(OneToOne);
    setOfflineMessagesSupported(true);
    setParticipantAddresses({peer});
    QList<Data::Message::Data> rows;
    for (const ChatMessage& message : m_History.messages(peer)) rows << rowOf(message, ownJid);
    m_Model->resetMessages(rows);
    setChatModel(m_Model);
    connect(this, &ChatInterface::isTypingChanged, this, [this] {
        if (isTypingPaused())
            m_Carrier.sendPaused(m_Peer);
        else
            m_Carrier.sendTyping(m_Peer, isTyping());
    });
}

void OneToOneChat::sendMessage(const QString& text) {
    const ChatMessage sent = m_Carrier.send(m_Peer, text);
    if (sent.id.isEmpty()) {
        emit messageSendingFailed();
        return;
    }
    m_History.append(sent);
    show(sent);
    setTyping(false);
}

void OneToOneChat::take(const ChatMessage& message) {
    if (!m_History.append(message)) return;
    if (!message.outgoing) {
        setReasonText(message.text);
        setTimeStamp(message.time);
        peerTyping(false);
    }
    show(message);
    // What the archive gives back was there to read before.
    if (!message.outgoing && !message.archived) m_Model->addUnread(message.time);
}

void OneToOneChat::show(const ChatMessage& message) {
    m_Model->addMessage(rowOf(message, m_OwnJid));
    m_Model->setLastMessageReceived(message.time);
}

void OneToOneChat::peerTyping(bool typing) { emit typersChanged(typing ? QStringList{m_Peer} : QStringList()); }

void OneToOneChat::markDelivered(const QString& id) { m_History.markDelivered(m_Peer, id); }

void OneToOneChat::markSent(const QString& id) { m_Model->markSent(id); }

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
