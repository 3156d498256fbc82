#pragma once

#include <QList>
#include <QPointer>

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Actions {

class Source;

// The contacts an action's source stands for: the contacts of the sessions of
// an active-communications selection, the contacts and the history entries'
// contacts of a contact selection, or the contact itself.
QList<QPointer<Corlen::Contacts::IContact>> contactsOfSource(Source& source);

}  // namespace Actions
}  // namespace Corlen
