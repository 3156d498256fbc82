#pragma once

#include "platform/corlen/sessions/one_to_one_chats.h"

namespace Corlen {
namespace XmppService {
class ChatChannel;
}
namespace Sessions {
namespace Xmpp {

// The one-to-one chats over the account's XMPP channel: those of every
// contact with a chat address.
class XmppChats : public Corlen::Sessions::OneToOneChats {
    Q_OBJECT
public:
    XmppChats(Corlen::Sessions::SessionManagerBase& session, Corlen::XmppService::ChatChannel& channel,
              const QString& historyFolder, const QString& ownJid, QObject* parent = nullptr);

protected:
    QString addressOf(const Corlen::Contacts::IContact& contact) const override;
    Corlen::Contacts::IContact* contactOf(const QString& peer) const override;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
