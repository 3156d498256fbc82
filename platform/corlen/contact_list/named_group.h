#pragma once

#include <QString>

namespace Corlen {
namespace Contacts {

class Contacts;
class IGroup;

// The list's group of that name, made as New Group makes one when there is
// none; null for an empty name.
IGroup* groupNamed(Contacts& contacts, const QString& name);

}  // namespace Contacts
}  // namespace Corlen
