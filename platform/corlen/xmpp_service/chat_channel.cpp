#include "platform/corlen/xmpp_service/chat_channel.h"

#include <QCryptographicHash>
#include <QXmppCarbonManager.h>
#include <QXmppClient.h>
#include <QXmppMessage.h>
#include <QXmppMamManager.h>
#include <QXmppResultSet.h>
#include <QXmppUtils.h>

#include "ovra/core/log.h"
#include "platform/corlen/xmpp_service/archive_catch_up.h"
#include "platform/corlen/xmpp_service/archived_messages.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/delivery_receipts.h"
#include "platform/corlen/xmpp_service/roster_feed.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/chat_channel")

namespace Corlen {
namespace XmppService {

namespace {

constexpr int kMaxSeen = 1000;
// Two keys a message at most: its archive id and its sender's.
constexpr int kMaxSeenKeys = 2 * kMaxSeen;
// Longer ids are remembered by their hash.
constexpr int kMaxKeptIdChars = 128;
// How far before the newest message taken a catch-up starts, for clocks
// that differ; what it finds again shows once.
constexpr int kCatchUpMarginSeconds = 60;

QDateTime stampOf(const QXmppMessage& message) {
    const QDateTime stamp = message.stamp();
    return stamp.isValid() ? stamp.toUTC() : QDateTime::currentDateTimeUtc();
}

QString keyOf(const QString& kind, const QString& id) {
    if (id.size() <= kMaxKeptIdChars) return kind + QLatin1Char(' ') + id;
    return kind + QStringLiteral(" #") +
           QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

ChatChannel::ChatChannel(Connection& connection, RosterFeed& roster, QObject* parent)
    : ChatCarrier(parent),
      m_Connection(connection),
      m_Roster(roster),
      m_Receipts(new DeliveryReceipts([this](const QString& peer) { return isKnown(peer); })),
      m_Carbons(new QXmppCarbonManager),
      m_Archive(new QXmppMamManager),
      m_ArchiveResults(new ArchivedMessages),
      m_CatchUp(new ArchiveCatchUp(*m_Archive, *m_ArchiveResults, this)),
      m_Waiting(new QList<QXmppMessage>) {
    QXmppClient* client = connection.client();
    client->addExtension(m_Receipts);
    client->addExtension(m_Carbons);
    // Before the library's manager, which would take the results without
    // their archive ids.
    client->addExtension(m_ArchiveResults);
    client->addExtension(m_Archive);
    connect(m_ArchiveResults, &ArchivedMessages::message, this,
            [this](const QString& query, const QXmppMessage& message) {
                if (m_ArchiveQueries.contains(query)) take(message, isOwn(message), true);
            });
    connect(m_Archive, &QXmppMamManager::resultsRecieved, this,
            [this](const QString& query, const QXmppResultSetReply&, bool) { m_ArchiveQueries.remove(query); });
    connect(m_CatchUp, &ArchiveCatchUp::message, this, [this](const QXmppMessage& message) {
        // Without either id it cannot be told from one taken before.
        if (message.id().isEmpty() && !hasOwnStanzaId(message) &&
            stampOf(message) <= m_CatchUpFrom.addSecs(kCatchUpMarginSeconds))
            return;
        // Unread, unlike an older page of the conversation; its chat state
        // is long past.
        QXmppMessage missed = message;
        missed.setState(QXmppMessage::None);
        onMessage(missed, isOwn(missed));
    });
    connect(m_CatchUp, &ArchiveCatchUp::finished, this, &ChatChannel::releaseHeld);
    connect(client, &QXmppClient::messageReceived, this, [this](const QXmppMessage& message) {
        take(message, false);
    });
    connect(m_Carbons, &QXmppCarbonManager::messageReceived, this, [this](const QXmppMessage& message) {
        take(message, false);
    });
    connect(m_Carbons, &QXmppCarbonManager::messageSent, this, [this](const QXmppMessage& message) {
        take(message, true);
    });
    connect(m_Receipts, &DeliveryReceipts::messageDelivered, this,
            [this](const QString& jid, const QString& id) { emit delivered(QXmppUtils::jidToBareJid(jid), id); });
    connect(&connection, &Connection::stateChanged, this, [this](Connection::State state) {
        if (state == Connection::State::Connected)
            onConnected();
        else
            onLost();
    });
}

void ChatChannel::onConnected() {
    m_Carbons->setCarbonsEnabled(true);
    if (!m_HadConnection) {
        m_HadConnection = true;
        if (!m_Newest.isValid()) m_Newest = QDateTime::currentDateTimeUtc();
    } else {
        m_CatchUpFrom = m_Newest.addSecs(-kCatchUpMarginSeconds);
        OVRA_INFO << "Catching up from the archive since " << m_CatchUpFrom.toString(Qt::ISODate);
        m_CatchUp->start(m_CatchUpFrom);
    }
    flush();
}

void ChatChannel::onLost() {
    if (!m_CatchUp->running()) return;
    m_CatchUp->cancel();
    releaseHeld();
}

void ChatChannel::take(const QXmppMessage& message, bool ownCopy, bool archived) {
    if (!m_CatchUp->running()) {
        onMessage(message, ownCopy, archived);
        return;
    }
    if (m_Held.size() >= kMaxSeen) {
        OVRA_WARN << "Catching up from the archive: too many messages wait; passing one over";
        m_Held.removeFirst();
    }
    m_Held.append({message, ownCopy, archived});
}

void ChatChannel::releaseHeld() {
    const QList<Held> held = m_Held;
    m_Held.clear();
    for (const Held& message : held) onMessage(message.message, message.ownCopy, message.archived);
}

bool ChatChannel::isOwn(const QXmppMessage& message) const {
    return QXmppUtils::jidToBareJid(message.from()) == m_Connection.bareJid();
}

ChatChannel::~ChatChannel() { delete m_Waiting; }

ChatMessage ChatChannel::send(const QString& peer, const QString& text) {
    ChatMessage sent;
    if (peer.isEmpty() || text.isEmpty()) return sent;
    if (text.size() > kMaxBodyChars) {
        OVRA_WARN << "Not sending a message of " << text.size() << " characters to " << peer;
        return sent;
    }
    if (m_Waiting->size() >= kMaxWaiting) {
        OVRA_WARN << "Not sending to " << peer << ": " << kMaxWaiting << " messages wait already";
        return sent;
    }
    QXmppMessage message(QString(), peer, text);
    message.setType(QXmppMessage::Chat);
    message.setReceiptRequested(true);
    message.setState(QXmppMessage::Active);
    message.setId(QXmppUtils::generateStanzaHash(16));
    sent.id = message.id();
    sent.peer = peer;
    sent.outgoing = true;
    sent.text = text;
    sent.time = QDateTime::currentDateTimeUtc();
    m_Waiting->append(message);
    if (sent.time > m_Newest) m_Newest = sent.time;
    flush();
    sent.waiting = !m_Waiting->isEmpty() && m_Waiting->last().id() == sent.id;
    return sent;
}

void ChatChannel::sendTyping(const QString& peer, bool typing) {
    sendState(peer, typing ? QXmppMessage::Composing : QXmppMessage::Active);
}

void ChatChannel::sendPaused(const QString& peer) { sendState(peer, QXmppMessage::Paused); }

void ChatChannel::sendState(const QString& peer, QXmppMessage::State state) {
    if (m_Connection.state() != Connection::State::Connected || peer.isEmpty()) return;
    // The server would keep it for him, or a stranger would learn the user
    // is online.
    if (m_Roster.presenceOf(peer).availability == Availability::Offline) return;
    QXmppMessage message(QString(), peer);
    message.setType(QXmppMessage::Chat);
    message.setState(state);
    m_Connection.client()->sendPacket(message);
}

void ChatChannel::fetchArchive(const QString& peer, int count) {
    if (m_Connection.state() != Connection::State::Connected || peer.isEmpty()) return;
    QXmppResultSetQuery page;
    page.setMax(count);
    // An empty "before" asks for the last page: the newest messages.
    page.setBefore(QStringLiteral(""));
    const QString query = m_Archive->retrieveArchivedMessages(QString(), QString(), peer, QDateTime(), QDateTime(), page);
    if (!query.isEmpty()) m_ArchiveQueries.insert(query);
}

void ChatChannel::flush() {
    if (m_Connection.state() != Connection::State::Connected) return;
    while (!m_Waiting->isEmpty()) {
        if (!m_Connection.client()->sendPacket(m_Waiting->first())) return;
        const QXmppMessage sent = m_Waiting->takeFirst();
        emit sentOut(sent.to(), sent.id());
    }
}

bool ChatChannel::hasOwnStanzaId(const QXmppMessage& message) const {
    return !ownStanzaId(message, m_Connection.bareJid()).isEmpty();
}

// The archive's id is one for the whole account; a sender's id only for
// what he sends ("/" begins no bare address, a space is in none).
bool ChatChannel::seen(const QString& peer, const QXmppMessage& message) {
    QStringList keys;
    const QString archiveId = ownStanzaId(message, m_Connection.bareJid());
    if (!archiveId.isEmpty()) keys << keyOf(QStringLiteral("/archive"), archiveId);
    if (!message.id().isEmpty()) keys << keyOf(peer, message.id());
    bool known = false;
    for (const QString& key : keys) {
        if (m_Seen.contains(key)) {
            known = true;
            continue;
        }
        m_Seen.insert(key);
        m_SeenOrder.enqueue(key);
        if (m_SeenOrder.size() > kMaxSeenKeys) m_Seen.remove(m_SeenOrder.dequeue());
    }
    return known;
}

bool ChatChannel::isKnown(const QString& peer) const {
    for (const RosterEntry& entry : m_Roster.entries())
        if (entry.jid.compare(peer, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ChatChannel::onMessage(const QXmppMessage& message, bool ownCopy, bool archived) {
    if (message.type() != QXmppMessage::Chat && message.type() != QXmppMessage::Normal) return;
    // A room invitation: the rooms show it; its body is only a fallback
    // for clients without rooms.
    if (!message.mucInvitationJid().isEmpty()) return;
    // A copy of the user's own message names the peer as its receiver.
    const QString peer = QXmppUtils::jidToBareJid(ownCopy ? message.to() : message.from());
    if (peer.isEmpty() || peer == m_Connection.bareJid()) return;
    if (!ownCopy && !isKnown(peer) && m_Strangers == Strangers::Drop) {
        OVRA_INFO << "Dropping a message from " << peer << ", who is not a contact";
        return;
    }
    if (!ownCopy && !archived && message.state() != QXmppMessage::None)
        emit typingChanged(peer, message.state() == QXmppMessage::Composing);
    if (message.body().isEmpty()) return;
    if (message.body().size() > kMaxBodyChars) {
        OVRA_WARN << "Refusing a message of " << message.body().size() << " characters from " << peer;
        return;
    }
    if (seen(peer, message)) {
        OVRA_DEBUG << "Message " << message.id() << " (" << message.stanzaId() << ") of " << peer << " arrived again";
        return;
    }
    ChatMessage taken;
    taken.id = message.id();
    taken.peer = peer;
    taken.outgoing = ownCopy;
    taken.text = message.body();
    taken.time = stampOf(message);
    taken.archived = archived;
    if (taken.time > m_Newest) m_Newest = taken.time;
    emit received(taken);
}

}  // namespace XmppService
}  // namespace Corlen
