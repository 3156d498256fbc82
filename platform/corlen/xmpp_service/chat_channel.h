#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmppMessage.h>

#include "platform/corlen/utils/chat_carrier.h"

class QXmppCarbonManager;
class QXmppMamManager;

namespace Corlen {
namespace XmppService {

class ArchiveCatchUp;
class ArchivedMessages;
class Connection;
class DeliveryReceipts;
class RosterFeed;

using ChatMessage = Corlen::Chats::ChatMessage;

// The account's one-to-one messages over its connection: chat messages with
// delivery receipts and chat states, copies of what the account's other
// devices send and receive, and the messages the server kept while the user
// was away. A message written while the connection is down waits and goes
// out once it is back; one written to a stream that went before the server
// acknowledged it the library sends again on the next stream, with its id,
// so a peer that got it shows it once. A new connection after a lost one
// catches up from the server's archive since the newest message taken (the
// stream is not resumed), holding what arrives meanwhile so the
// conversation stays in order; what was taken already shows once. What a
// peer sends is bounded and checked before it is believed.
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
    void onConnected();
    void onLost();
    // A message as it comes over the stream or from an older page of the
    // archive: held while catching up.
    void take(const QXmppMessage& message, bool ownCopy, bool archived = false);
    void releaseHeld();
    bool isOwn(const QXmppMessage& message) const;
    void onMessage(const QXmppMessage& message, bool ownCopy, bool archived = false);
    void flush();
    bool seen(const QString& peer, const QXmppMessage& message);
    bool hasOwnStanzaId(const QXmppMessage& message) const;
    bool isKnown(const QString& peer) const;
    void sendState(const QString& peer, QXmppMessage::State state);

    Connection& m_Connection;
    RosterFeed& m_Roster;
    DeliveryReceipts* m_Receipts;            // the client's
    QXmppCarbonManager* m_Carbons;           // the client's
    QXmppMamManager* m_Archive;              // the client's
    ArchivedMessages* m_ArchiveResults;      // the client's
    QSet<QString> m_ArchiveQueries;
    ArchiveCatchUp* m_CatchUp;               // a child
    struct Held {
        QXmppMessage message;
        bool ownCopy;
        bool archived;
    };
    QList<Held> m_Held;
    // The newest message taken, where the next catch-up starts.
    QDateTime m_Newest;
    QDateTime m_CatchUpFrom;
    bool m_HadConnection = false;
    Strangers m_Strangers = Strangers::Show;
    QList<QXmppMessage>* m_Waiting;
    // What tells the latest messages taken apart (the ids the archive gave
    // them, and their senders'), so a copy sent again after a resumed
    // stream or found again in the archive shows once; oldest first.
    QSet<QString> m_Seen;
    QQueue<QString> m_SeenOrder;
};

}  // namespace XmppService
}  // namespace Corlen
