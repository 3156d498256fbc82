#include "platform/corlen/sessions/xmpp/xmpp_chats.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/xmpp_service/chat_channel.h"

namespace Corlen {
namespace Sessions {
namespace Xmpp {

XmppChats::XmppChats(SessionManagerBase& session, XmppService::ChatChannel& channel, const QString& historyFolder,
                     const QString& ownJid, QObject* parent)
    : OneToOneChats(session, channel, historyFolder, ownJid, parent) {}

QString XmppChats::addressOf(const Contacts::IContact& contact) const { return contact.getJid(); }

Contacts::IContact* XmppChats::contactOf(const QString& peer) const {
    Contacts::Contacts* contacts = session() ? session()->contactsManager().data() : nullptr;
    if (!contacts) return nullptr;
    if (Contacts::ContactPtr known = contacts->getContactByJid(peer)) return known.data();
    // Someone outside the list is shown by the address.
    Contacts::ContactPtr stranger = contacts->getContactByAddress(peer, true, 0);
    if (stranger && stranger->isTemporary()) {
        if (stranger->getDisplayName().isEmpty()) stranger->setDisplayName(peer);
        stranger->setJid(peer);
    }
    return stranger.data();
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
