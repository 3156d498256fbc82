#pragma once

#include <QString>

namespace Corlen {
namespace Contacts {

class Contacts;
class IContact;

// The listed contact called at uri, else the temporary one of that address,
// named name where it has no name yet; null without a uri.
IContact* partyContact(Contacts& contacts, const QString& uri, const QString& name);

}  // namespace Contacts
}  // namespace Corlen
