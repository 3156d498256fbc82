#pragma once

#include <QHash>
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "platform/corlen/xmpp_service/chat_channel.h"

namespace Corlen {
namespace XmppService {

// The stored conversations of one account in a folder of its own: a file
// for each peer, named by a hash of the address (never by the address
// itself). A change adds one line to the file (a message, or a receipt);
// after kMaxKept lines the file is replaced whole, so a crash leaves the
// old file or the new one, and a line cut short by a crash is passed over.
// A file that cannot be read is set aside with a log line and the
// conversation starts afresh. The newest messages are kept, at most
// kMaxKept of them with kMaxKeptChars of text together.
class ChatHistory {
public:
    static constexpr int kMaxKept = 2000;
    static constexpr int kMaxKeptChars = 4 * 1024 * 1024;

    explicit ChatHistory(const QString& folder);

    QList<ChatMessage> messages(const QString& peer);
    // False, storing nothing, for a message of the conversation already
    // stored (the same id and direction): the server may hand one again.
    bool append(const ChatMessage& message);
    bool contains(const ChatMessage& message);
    void markDelivered(const QString& peer, const QString& id);
    // The file that holds the peer's conversation.
    QString fileOf(const QString& peer) const;

    // A conversation file's text written whole: the peer's (lower-case)
    // messages, newest last; decode() reads it with the lines added since,
    // and refuses a text that is no such file, saying why.
    static QByteArray encode(const QString& peer, const QList<ChatMessage>& messages);
    static std::optional<QList<ChatMessage>> decode(const QByteArray& text, const QString& peer, QString* why);

private:
    QList<ChatMessage>& conversation(const QString& peer);
    QList<ChatMessage> read(const QString& peer);
    void write(const QString& peer);
    void add(const QString& peer, const QByteArray& line);

    // What was added to a conversation's file since it was written whole.
    struct Added {
        int lines = 0;
        qint64 bytes = 0;
    };

    QString m_Folder;
    QHash<QString, QList<ChatMessage>> m_Loaded;
    QHash<QString, Added> m_Added;
};

}  // namespace XmppService
}  // namespace Corlen
