#include "platform/corlen/xmpp_service/chat_history.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "ovra/core/log.h"
#include "trust/peer_json.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/chat_history")

namespace Corlen {
namespace XmppService {

namespace {

// The whole conversation written at once is never larger than its kept
// messages can make it (six bytes a character at most, and room for each
// message's fields); the lines added since take as much again at most.
constexpr qint64 kMaxSnapshotBytes = qint64(ChatHistory::kMaxKeptChars) * 6 + qint64(ChatHistory::kMaxKept) * 512;
constexpr qint64 kMaxFileBytes = 2 * kMaxSnapshotBytes;
const QString kReceipt = QStringLiteral("receipt");

// The oldest messages go until the newest fit the store's bounds.
void trim(QList<ChatMessage>& messages) {
    qint64 chars = 0;
    for (const ChatMessage& message : qAsConst(messages)) chars += message.text.size();
    while (!messages.isEmpty() && (messages.size() > ChatHistory::kMaxKept || chars > ChatHistory::kMaxKeptChars)) {
        chars -= messages.first().text.size();
        messages.removeFirst();
    }
}

QJsonObject toJson(const ChatMessage& message) {
    return QJsonObject{{QStringLiteral("id"), message.id},
                       {QStringLiteral("outgoing"), message.outgoing},
                       {QStringLiteral("text"), message.text},
                       {QStringLiteral("time"), message.time.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("delivered"), message.delivered}};
}

std::optional<ChatMessage> messageFrom(const QJsonObject& entry, const QString& peer) {
    ChatMessage message;
    message.id = entry.value(QStringLiteral("id")).toString();
    message.peer = peer;
    message.outgoing = entry.value(QStringLiteral("outgoing")).toBool();
    message.text = entry.value(QStringLiteral("text")).toString();
    message.time = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).toUTC();
    message.delivered = entry.value(QStringLiteral("delivered")).toBool();
    // What this store never writes is left out.
    if (message.text.isEmpty() || message.text.size() > ChatChannel::kMaxBodyChars || !message.time.isValid() ||
        message.time.date().year() < 1 || message.time.date().year() > 9999)
        return std::nullopt;
    return message;
}

// The outgoing message of that id, newest first.
ChatMessage* sentWithId(QList<ChatMessage>& messages, const QString& id) {
    for (int row = messages.size() - 1; row >= 0; --row)
        if (messages.at(row).id == id && messages.at(row).outgoing) return &messages[row];
    return nullptr;
}

QByteArray lineOf(const QJsonObject& entry) { return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n'; }

}  // namespace

ChatHistory::ChatHistory(const QString& folder) : m_Folder(folder) {}

QString ChatHistory::fileOf(const QString& peer) const {
    const QByteArray hash = QCryptographicHash::hash(peer.toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_Folder + QLatin1Char('/') + QString::fromLatin1(hash.left(32)) + QStringLiteral(".json");
}

QList<ChatMessage> ChatHistory::messages(const QString& peer) { return conversation(peer); }

QList<ChatMessage>& ChatHistory::conversation(const QString& peer) {
    const QString key = peer.toLower();
    auto found = m_Loaded.find(key);
    if (found == m_Loaded.end()) found = m_Loaded.insert(key, read(key));
    return *found;
}

bool ChatHistory::contains(const ChatMessage& message) {
    if (message.id.isEmpty()) return false;
    for (const ChatMessage& stored : qAsConst(conversation(message.peer)))
        if (stored.id == message.id && stored.outgoing == message.outgoing) return true;
    return false;
}

bool ChatHistory::append(const ChatMessage& message) {
    if (contains(message)) return false;
    QList<ChatMessage>& messages = conversation(message.peer);
    messages.append(message);
    trim(messages);
    add(message.peer, lineOf(toJson(message)));
    return true;
}

void ChatHistory::markDelivered(const QString& peer, const QString& id) {
    ChatMessage* sent = sentWithId(conversation(peer), id);
    if (!sent || sent->delivered) return;
    sent->delivered = true;
    add(peer, lineOf(QJsonObject{{kReceipt, id}}));
}

QByteArray ChatHistory::encode(const QString& peer, const QList<ChatMessage>& messages) {
    QJsonArray entries;
    for (const ChatMessage& message : messages) entries.append(toJson(message));
    return lineOf(QJsonObject{{QStringLiteral("peer"), peer}, {QStringLiteral("messages"), entries}});
}

std::optional<QList<ChatMessage>> ChatHistory::decode(const QByteArray& text, const QString& peer, QString* why) {
    if (text.size() > kMaxFileBytes) {
        if (why) *why = QStringLiteral("too large");
        return std::nullopt;
    }
    QList<QByteArray> lines = text.split('\n');
    // A line cut short by a crash while it was added, after the whole.
    if (lines.size() > 1) lines.removeLast();
    QString error;
    const QJsonDocument document = Trust::PeerJson::read(lines.first(), &error);
    const QJsonObject root = document.object();
    if (document.isNull() || !document.isObject()) {
        if (why) *why = document.isNull() ? error : QStringLiteral("not an object");
        return std::nullopt;
    }
    if (root.value(QStringLiteral("peer")).toString() != peer) {
        if (why) *why = QStringLiteral("another conversation's");
        return std::nullopt;
    }
    QList<ChatMessage> messages;
    for (const QJsonValue& value : root.value(QStringLiteral("messages")).toArray())
        if (const std::optional<ChatMessage> message = messageFrom(value.toObject(), peer)) messages.append(*message);
    // The messages and receipts added since, a line each.
    for (int at = 1; at < lines.size(); ++at) {
        const QJsonObject entry = Trust::PeerJson::read(lines.at(at)).object();
        if (entry.contains(kReceipt)) {
            if (ChatMessage* sent = sentWithId(messages, entry.value(kReceipt).toString())) sent->delivered = true;
        } else if (const std::optional<ChatMessage> message = messageFrom(entry, peer)) {
            messages.append(*message);
        }
    }
    trim(messages);
    return messages;
}

QList<ChatMessage> ChatHistory::read(const QString& peer) {
    if (m_Folder.isEmpty()) return {};
    QFile file(fileOf(peer));
    if (!file.exists()) return {};
    QString why = QStringLiteral("it cannot be opened");
    std::optional<QList<ChatMessage>> messages;
    QByteArray text;
    if (file.open(QIODevice::ReadOnly)) text = file.read(kMaxFileBytes + 1);
    if (file.isOpen()) messages = decode(text, peer, &why);
    file.close();
    if (messages) {
        // A file without a whole last line is written whole at the next change.
        if (text.endsWith('\n')) m_Added.insert(peer, {int(text.count('\n')) - 1, text.size()});
        return *messages;
    }
    const QString aside =
        file.fileName() + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    OVRA_WARN << "The chat history " << file.fileName() << " cannot be read (" << why << "); it is kept as "
              << aside << " and a new one begins";
    QFile::rename(file.fileName(), aside);
    return {};
}

void ChatHistory::write(const QString& peer) {
    // Without a folder of the user's the history lives in memory only.
    if (m_Folder.isEmpty()) return;
    const QString key = peer.toLower();
    if (!QDir().mkpath(m_Folder)) {
        OVRA_WARN << "Cannot make the chat history folder " << m_Folder;
        return;
    }
    QFile::setPermissions(m_Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(fileOf(key));
    const QByteArray text = encode(key, m_Loaded.value(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        OVRA_WARN << "Cannot write the chat history " << file.fileName() << ": " << file.errorString();
        m_Added.remove(key);
        return;
    }
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_Added.insert(key, {0, text.size()});
}

void ChatHistory::add(const QString& peer, const QByteArray& line) {
    if (m_Folder.isEmpty()) return;
    const QString key = peer.toLower();
    const auto added = m_Added.constFind(key);
    // A new file, or enough lines added that the whole is written again:
    // each message costs one line, and a whole write for every kMaxKept.
    if (added == m_Added.constEnd() || added->lines >= kMaxKept || added->bytes + line.size() > kMaxFileBytes) {
        write(key);
        return;
    }
    QFile file(fileOf(key));
    // One write of a whole line: a crash leaves the file as it was or with
    // a cut last line, which a reader passes over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
        OVRA_WARN << "Cannot add to the chat history " << file.fileName() << ": " << file.errorString();
        file.close();
        write(key);
        return;
    }
    m_Added.insert(key, {added->lines + 1, added->bytes + line.size()});
}

}  // namespace XmppService
}  // namespace Corlen
