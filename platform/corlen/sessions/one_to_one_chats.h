#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/utils/chat_carrier.h"

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace XmppService {
class ChatHistory;
}
namespace Sessions {
class ChatHistoryRecorder;
class SessionManagerBase;
namespace Xmpp {
class OneToOneChat;
}

// The session's one-to-one chats over one carrier: one communication
// session per peer, opened by the user's chat request for a contact the
// carrier reaches (a second request brings it forward) or by the peer's
// first message, which the windows announce. What the carrier reaches and
// whom an address belongs to is the service's to say. Each conversation
// enters the session's history when it ends.
class OneToOneChats : public QObject {
    Q_OBJECT
public:
    OneToOneChats(Corlen::Sessions::SessionManagerBase& session, Corlen::Chats::ChatCarrier& carrier,
                  const QString& historyFolder, const QString& ownAddress, QObject* parent = nullptr);
    ~OneToOneChats() override;

    // The running chat with that peer, or null.
    Corlen::Sessions::Xmpp::OneToOneChat* chatWith(const QString& peer) const;
    // The chat session with that peer, made and announced if need be.
    Corlen::Controllers::CommunicationSession* open(const QString& peer, bool incoming,
                                                    const Corlen::Chats::ChatMessage* first = nullptr);

signals:
    // A new chat session, about to be announced: what the windows read once
    // is still to be added.
    void opening(Corlen::Controllers::CommunicationSession* session);

protected:
    // The contact's address on this carrier; empty when another carries
    // his chats.
    virtual QString addressOf(const Corlen::Contacts::IContact& contact) const = 0;
    // Whom the peer's address belongs to: a contact, a stranger shown by the
    // address, or null.
    virtual Corlen::Contacts::IContact* contactOf(const QString& peer) const = 0;
    Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }

private:
    void onChatRequested(const QList<Corlen::Contacts::ContactPtr>& contacts, bool group);
    void onReceived(const Corlen::Chats::ChatMessage& message);

    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    Corlen::Chats::ChatCarrier& m_Carrier;
    std::unique_ptr<Corlen::XmppService::ChatHistory> m_History;
    Corlen::Sessions::ChatHistoryRecorder* m_Recorder;  // a child
    QString m_OwnAddress;
    QHash<QString, QPointer<Corlen::Controllers::CommunicationSession>> m_Sessions;  // by lower-case peer
};

}  // namespace Sessions
}  // namespace Corlen
