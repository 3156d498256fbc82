#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "platform/corlen/xmpp_service/chat_channel.h"

namespace Corlen {
namespace XmppService {

// The stored conversations of one account in a folder of its own: a file
// for each peer, named by a hash of the address (never by the address
// itself), replaced whole on each change so a crash leaves the old file or
// the new one. A file that cannot be read is set aside with a log line and
// the conversation starts afresh. The newest kMaxKept messages are kept.
class ChatHistory {
public:
    static constexpr int kMaxKept = 2000;

    explicit ChatHistory(const QString& folder);

    QList<ChatMessage> messages(const QString& peer);
    // False, storing nothing, for a message of the conversation already
    // stored (the same id and direction): the server may hand one again.
    bool append(const ChatMessage& message);
    bool contains(const ChatMessage& message);
    void markDelivered(const QString& peer, const QString& id);
    // The file that holds the peer's conversation.
    QString fileOf(const QString& peer) const;

private:
    QList<ChatMessage>& conversation(const QString& peer);
    QList<ChatMessage> read(const QString& peer);
    void write(const QString& peer);

    QString m_Folder;
    QHash<QString, QList<ChatMessage>> m_Loaded;
};

}  // namespace XmppService
}  // namespace Corlen
