#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QXmppCarbonManager;
class QXmppMamManager;
class QXmppMessage;
class QXmppMessageReceiptManager;

namespace Corlen {
namespace XmppService {

class Connection;
class RosterFeed;

// One message of a one-to-one conversation.
struct ChatMessage {
    QString id;
    QString peer;  // the other party's bare address
    bool outgoing = false;
    QString text;
    QDateTime time;  // UTC
    bool delivered = false;
    // Read back from the server's archive, not just arrived.
    bool archived = false;
};

// The account's one-to-one messages over its connection: chat messages with
// delivery receipts and chat states, copies of what the account's other
// devices send and receive, and the messages the server kept while the user
// was away. A message written while the connection is down waits and goes
// out once it is back. What a peer sends is bounded and checked before it
// is believed.
class ChatChannel : public QObject {
    Q_OBJECT
public:
    // The longest body taken or sent, in characters.
    static constexpr int kMaxBodyChars = 64 * 1024;
    // How many unsent messages wait for the connection at most.
    static constexpr int kMaxWaiting = 500;
    // What happens to a message from someone outside the roster.
    enum class Strangers { Show, Drop };

    ChatChannel(Connection& connection, RosterFeed& roster, QObject* parent = nullptr);
    ~ChatChannel() override;

    void setStrangers(Strangers strangers) { m_Strangers = strangers; }
    // Sends (or queues) the text; the message as sent, with an empty id
    // when it was refused.
    ChatMessage send(const QString& peer, const QString& text);
    // Tells the peer whether the user is writing to him.
    void sendTyping(const QString& peer, bool typing);
    // Asks the server's archive (XEP-0313) for the newest messages with the
    // peer; they come as received(), marked archived. Nothing where the
    // server keeps no archive.
    void fetchArchive(const QString& peer, int count);

signals:
    // A message of the conversation: from the peer, or one of the user's
    // own sent from another device.
    void received(const Corlen::XmppService::ChatMessage& message);
    void typingChanged(const QString& peer, bool typing);
    // The peer's client confirmed the message.
    void delivered(const QString& peer, const QString& id);

private:
    void onMessage(const QXmppMessage& message, bool ownCopy, bool archived = false);
    void flush();
    bool seen(const QString& peer, const QString& id);
    bool isKnown(const QString& peer) const;

    Connection& m_Connection;
    RosterFeed& m_Roster;
    QXmppMessageReceiptManager* m_Receipts;  // the client's
    QXmppCarbonManager* m_Carbons;           // the client's
    QXmppMamManager* m_Archive;              // the client's
    QSet<QString> m_ArchiveQueries;
    Strangers m_Strangers = Strangers::Show;
    QList<QXmppMessage>* m_Waiting;
    // The latest messages taken, so a copy sent again after a resumed
    // stream shows once.
    QStringList m_Seen;
};

}  // namespace XmppService
}  // namespace Corlen
