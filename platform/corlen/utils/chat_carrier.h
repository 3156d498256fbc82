#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Chats {

// One message of a one-to-one conversation.
struct ChatMessage {
    QString id;
    QString peer;  // the other party's address
    bool outgoing = false;
    QString text;
    QDateTime time;  // UTC
    bool delivered = false;
    // The user's own, kept until the connection is back.
    bool waiting = false;
    // Read back from the server's archive, not just arrived.
    bool archived = false;
};

// What carries one-to-one conversations for a service: messages out and in,
// typing both ways and the peer's delivery notices. The conversations and
// their history are the same over every carrier.
class ChatCarrier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChatCarrier() override;

    // Sends (or queues) the text; the message as sent, with an empty id
    // when it was refused.
    virtual ChatMessage send(const QString& peer, const QString& text) = 0;
    // Tells the peer whether the user is writing to him.
    virtual void sendTyping(const QString& peer, bool typing) = 0;
    // Tells the peer the user stopped writing with text left unsent; a
    // carrier without that state says he is not writing.
    virtual void sendPaused(const QString& peer) { sendTyping(peer, false); }
    // The user closed the conversation: a carrier with sessions ends its
    // session with the peer.
    virtual void leave(const QString& peer);
    // Asks for the newest messages with the peer kept by the server; they
    // come as received(), marked archived. Nothing where none are kept.
    virtual void fetchArchive(const QString& peer, int count);

signals:
    // A message of the conversation: from the peer, or one of the user's
    // own sent from another device.
    void received(const Corlen::Chats::ChatMessage& message);
    void typingChanged(const QString& peer, bool typing);
    // The peer's client confirmed the message.
    void delivered(const QString& peer, const QString& id);
    // A message that waited for the connection went out.
    void sentOut(const QString& peer, const QString& id);
};

}  // namespace Chats
}  // namespace Corlen
