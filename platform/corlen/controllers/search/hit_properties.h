#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Controllers {
namespace Search {

using HitProperties = QMap<Corlen::Contacts::Properties::Key, QVariant>;

// A further directory field of the hit ("mail", "l" ...); empty without it.
QString hitField(const ContactSearchResult& hit, const QString& name);

// What a directory hit says of a person, by contact property: names,
// address, number and the directory's further fields; the display name
// only when asked for.
HitProperties hitProperties(const ContactSearchResult& hit, bool withDisplayName);

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
