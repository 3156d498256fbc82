#include "platform/corlen/sessions/sip/sip_message_chats.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/contact_list/party_contact.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

QString SipMessageChats::addressOf(const Contacts::IContact& contact) const {
    // One chat per contact: one with a chat address is the XMPP service's
    // while the account has one.
    if (!contact.getJid().isEmpty() && session() && (session()->getXmppSession() || session()->getXmppSubSession())) return QString();
    const QString uri = contact.getCallUri().trimmed();
    if (!uri.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) || !uri.contains(QLatin1Char('@')))
        return QString();
    return uri.section(QLatin1Char(';'), 0, 0);
}

Contacts::IContact* SipMessageChats::contactOf(const QString& peer) const {
    Contacts::Contacts* contacts = session() ? session()->contactsManager().data() : nullptr;
    return contacts ? Contacts::partyContact(*contacts, peer, peer.mid(4)) : nullptr;
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
