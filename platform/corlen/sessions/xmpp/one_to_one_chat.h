#pragma once

#include <QString>

#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/utils/chat_carrier.h"
#include "platform/corlen/xmpp_service/chat_channel.h"

namespace Corlen {
namespace XmppService {
class ChatHistory;
}
namespace Sessions {
namespace Xmpp {

// The conversation with one contact over one carrier: its
// model starts with the stored history, what the user sends goes out and
// into the history, and what the peer sends, his typing and the receipts
// come in through the chats that own it.
class OneToOneChat : public Corlen::Controllers::XmppChat {
    Q_OBJECT
public:
    OneToOneChat(const QString& peer, const QString& ownJid, Corlen::Chats::ChatCarrier& carrier,
                 Corlen::XmppService::ChatHistory& history, QObject* parent = nullptr);

    QString peer() const { return m_Peer; }
    // A message of the conversation that arrived (the peer's, or the
    // user's own from another device); one shown already is not shown again.
    void take(const Corlen::XmppService::ChatMessage& message);
    void peerTyping(bool typing);
    void markDelivered(const QString& id);
    // The message that waited for the connection went out.
    void markSent(const QString& id);

public slots:
    void sendMessage(const QString& text) override;

private:
    void show(const Corlen::XmppService::ChatMessage& message);

    QString m_Peer;
    QString m_OwnJid;
    Corlen::Chats::ChatCarrier& m_Carrier;
    Corlen::XmppService::ChatHistory& m_History;
    Corlen::Models::ChatModel* m_Model;  // a child
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
