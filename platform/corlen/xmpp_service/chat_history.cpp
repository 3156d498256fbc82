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

// A conversation file is never larger than its kept messages can make it.
constexpr qint64 kMaxFileBytes = qint64(ChatHistory::kMaxKept) * (ChatChannel::kMaxBodyChars * 6 + 512);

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
    while (messages.size() > kMaxKept) messages.removeFirst();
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

QList<ChatMessage> ChatHistory::read(const QString& peer) {
    if (m_Folder.isEmpty()) return {};
    QFile file(fileOf(peer));
    if (!file.exists()) return {};
    QJsonParseError error{};
    QJsonDocument document;
    if (file.size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly))
        document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const QJsonObject root = document.object();
    if (document.isNull() || root.value(QStringLiteral("peer")).toString() != peer) {
        const QString aside = file.fileName() + QStringLiteral(".unreadable-") +
                              QString::number(QDateTime::currentMSecsSinceEpoch());
        OVRA_WARN << "The chat history " << file.fileName() << " cannot be read (" << error.errorString()
                  << "); it is kept as " << aside << " and a new one begins";
        QFile::rename(file.fileName(), aside);
        return {};
    }
    QList<ChatMessage> messages;
    for (const QJsonValue& value : root.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject entry = value.toObject();
        ChatMessage message;
        message.id = entry.value(QStringLiteral("id")).toString();
        message.peer = peer;
        message.outgoing = entry.value(QStringLiteral("outgoing")).toBool();
        message.text = entry.value(QStringLiteral("text")).toString().left(ChatChannel::kMaxBodyChars);
        message.time = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        message.delivered = entry.value(QStringLiteral("delivered")).toBool();
        if (message.text.isEmpty() || !message.time.isValid()) continue;
        messages.append(message);
    }
    while (messages.size() > kMaxKept) messages.removeFirst();
    return messages;
}

void ChatHistory::write(const QString& peer) {
    // Without a folder of the user's the history lives in memory only.
    if (m_Folder.isEmpty()) return;
    const QString key = peer.toLower();
    QJsonArray entries;
    for (const ChatMessage& message : m_Loaded.value(key)) entries.append(toJson(message));
    const QJsonObject root{{QStringLiteral("peer"), key}, {QStringLiteral("messages"), entries}};
    if (!QDir().mkpath(m_Folder)) {
        OVRA_WARN << "Cannot make the chat history folder " << m_Folder;
        return;
    }
    QFile::setPermissions(m_Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(fileOf(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit())
        OVRA_WARN << "Cannot write the chat history " << file.fileName() << ": " << file.errorString();
    else
        QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace XmppService
}  // namespace Corlen
