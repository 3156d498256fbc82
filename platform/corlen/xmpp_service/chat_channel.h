#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmppMessage.h>

#include "platform/corlen/utils/chat_carrier.h"

class QXmppCarbonManager;
class QXmppMamManager;

namespace Corlen {
namespace XmppService {

class Connection;
class DeliveryReceipts;
class RosterFeed;

using ChatMessage = Corlen::Chats::ChatMessage;

// The account's one-to-one messages over its connection: chat messages with
// delivery receipts and chat states, copies of what the account's other
// devices send and receive, and the messages the server kept while the user
// was away. A message written while the connection is down waits and goes
// out once it is back. What a peer sends is bounded and checked before it
// is believed.
class ChatChannel : public Corlen::Chats::ChatCarrier {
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
    ChatMessage send(const QString& peer, const QString& text) override;
    void sendTyping(const QString& peer, bool typing) override;
    void sendPaused(const QString& peer) override;
    // Asks the server's archive (XEP-0313); nothing where the server keeps
    // no archive.
    void fetchArchive(const QString& peer, int count) override;

private:
    void onMessage(const QXmppMessage& message, bool ownCopy, bool archived = false);
    void flush();
    bool seen(const QString& peer, const QString& id);
    bool isKnown(const QString& peer) const;
    void sendState(const QString& peer, QXmppMessage::State state);

    Connection& m_Connection;
    RosterFeed& m_Roster;
    DeliveryReceipts* m_Receipts;            // the client's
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
