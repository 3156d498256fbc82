#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace XmppService {
class ChatChannel;
class ChatHistory;
struct ChatMessage;
}  // namespace XmppService
namespace Sessions {
class SessionManagerBase;
namespace Xmpp {

class OneToOneChat;

// The session's one-to-one chats over XMPP: one communication session per
// peer, opened by the user's chat request (a second request brings it
// forward) or by the peer's first message, which the windows announce.
class XmppChats : public QObject {
    Q_OBJECT
public:
    XmppChats(Corlen::Sessions::SessionManagerBase& session, Corlen::XmppService::ChatChannel& channel,
              const QString& historyFolder, const QString& ownJid, QObject* parent = nullptr);
    ~XmppChats() override;

    // The running chat with that peer, or null.
    OneToOneChat* chatWith(const QString& peer) const;

private:
    void onChatRequested(const QList<Corlen::Contacts::ContactPtr>& contacts, bool group);
    void onReceived(const Corlen::XmppService::ChatMessage& message);
    Corlen::Controllers::CommunicationSession* open(const QString& peer, bool incoming,
                                                    const Corlen::XmppService::ChatMessage* first);
    Corlen::Contacts::IContact* contactOf(const QString& peer) const;

    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    Corlen::XmppService::ChatChannel& m_Channel;
    std::unique_ptr<Corlen::XmppService::ChatHistory> m_History;
    QString m_OwnJid;
    QHash<QString, QPointer<Corlen::Controllers::CommunicationSession>> m_Sessions;  // by bare peer
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
