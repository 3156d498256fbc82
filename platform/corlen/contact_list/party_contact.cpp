/*
 * Resolves a uri to a contact, first by scanning the listed contacts' call addresses without
 * regard to case, then by asking the contacts object for that address.
 */
#include "platform/corlen/contact_list/party_contact.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Contacts {

IContact* partyContact(Contacts& contacts, const QString& uri, const QString& name) {
    if (uri.isEmpty()) return nullptr;
    for (IContact* contact : contacts.getContacts())
        if (contact->getCallUri().compare(uri, Qt::CaseInsensitive) == 0) return contact;
    ContactPtr party = contacts.getContactByAddress(uri, true, 0);
    // Only a temporary contact is written to; any other keeps its own name and call address.
    if (party && party->isTemporary()) {
        if (party->getDisplayName().isEmpty()) party->setDisplayName(name);
        party->setCallUri(uri);
    }
    return party.data();
}

}  // namespace Contacts
}  // namespace Corlen
