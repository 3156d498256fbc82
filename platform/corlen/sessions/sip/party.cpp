#include "platform/corlen/sessions/sip/party.h"

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

Contacts::IContact* partyAt(Contacts::Contacts* contacts, const QString& uri, const QString& name) {
    if (!contacts || uri.isEmpty()) return nullptr;
    for (Contacts::IContact* contact : contacts->getContacts())
        if (contact->getCallUri().compare(uri, Qt::CaseInsensitive) == 0) return contact;
    Contacts::ContactPtr party = contacts->getContactByAddress(uri, true, 0);
    if (party && party->isTemporary()) {
        if (party->getDisplayName().isEmpty()) party->setDisplayName(name);
        party->setCallUri(uri);
    }
    return party.data();
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
