#include "platform/corlen/xmpp_service/chat_history.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/chat_history")

namespace Corlen {
namespace XmppService {

namespace {

// A conversation file is never larger than its kept messages can make it
// (six bytes a character at most, and room for each message's fields).
constexpr qint64 kMaxFileBytes = qint64(ChatHistory::kMaxKeptChars) * 6 + qint64(ChatHistory::kMaxKept) * 512;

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
    write(message.peer);
    return true;
}

void ChatHistory::markDelivered(const QString& peer, const QString& id) {
    QList<ChatMessage>& messages = conversation(peer);
    for (int row = messages.size() - 1; row >= 0; --row) {
        if (messages.at(row).id != id || !messages.at(row).outgoing) continue;
        if (messages.at(row).delivered) return;
        messages[row].delivered = true;
        write(peer);
        return;
    }
}

QByteArray ChatHistory::encode(const QString& peer, const QList<ChatMessage>& messages) {
    QJsonArray entries;
    for (const ChatMessage& message : messages) entries.append(toJson(message));
    const QJsonObject root{{QStringLiteral("peer"), peer}, {QStringLiteral("messages"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<QList<ChatMessage>> ChatHistory::decode(const QByteArray& text, const QString& peer, QString* why) {
    if (text.size() > kMaxFileBytes) {
        if (why) *why = QStringLiteral("too large");
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const QJsonObject root = document.object();
    if (document.isNull() || !document.isObject()) {
        if (why) *why = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object");
        return std::nullopt;
    }
    if (root.value(QStringLiteral("peer")).toString() != peer) {
        if (why) *why = QStringLiteral("another conversation's");
        return std::nullopt;
    }
    QList<ChatMessage> messages;
    for (const QJsonValue& value : root.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject entry = value.toObject();
        ChatMessage message;
        message.id = entry.value(QStringLiteral("id")).toString();
        message.peer = peer;
        message.outgoing = entry.value(QStringLiteral("outgoing")).toBool();
        message.text = entry.value(QStringLiteral("text")).toString();
        message.time = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        message.delivered = entry.value(QStringLiteral("delivered")).toBool();
        // What this store never writes is left out.
        message.time = message.time.toUTC();
        if (message.text.isEmpty() || message.text.size() > ChatChannel::kMaxBodyChars || !message.time.isValid() ||
            message.time.date().year() < 1 || message.time.date().year() > 9999)
            continue;
        messages.append(message);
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
    if (file.open(QIODevice::ReadOnly)) messages = decode(file.read(kMaxFileBytes + 1), peer, &why);
    file.close();
    if (messages) return *messages;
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
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(key, m_Loaded.value(key))) < 0 ||
        !file.commit())
        OVRA_WARN << "Cannot write the chat history " << file.fileName() << ": " << file.errorString();
    else
        QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace XmppService
}  // namespace Corlen
