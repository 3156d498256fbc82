/*
 * Finds a group by its trimmed name, compared case-sensitively with the first match winning, and
 * has the contacts object create one when the scan finds none.
 */
#include "platform/corlen/contact_list/named_group.h"

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/igroup.h"

namespace Corlen {
namespace Contacts {

IGroup* groupNamed(Contacts& contacts, const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return nullptr;
    for (IGroup* group : contacts.getGroups())
        if (group->getName() == wanted) return group;
    return contacts.createGroup(wanted, -1, -1);
}

}  // namespace Contacts
}  // namespace Corlen
