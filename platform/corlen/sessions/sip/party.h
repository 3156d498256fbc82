#pragma once

#include <QString>

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Sessions {
namespace Sip {

// The listed contact with that SIP address, else a temporary one for it,
// named name when it has no name yet; null without contacts or address.
Corlen::Contacts::IContact* partyAt(Corlen::Contacts::Contacts* contacts, const QString& uri, const QString& name);

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
