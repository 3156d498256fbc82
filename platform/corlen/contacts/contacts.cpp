#include "platform/corlen/contacts/contacts.h"

#include <QStandardItemModel>

#include "platform/corlen/presence/presence_data.h"

namespace Corlen {
namespace Contacts {

Contacts::Contacts(QObject* parent)
    : QObject(parent),
      m_PresenceData(new Presence::PresenceData(this)),
      m_PendingRequests(new QStandardItemModel(this)) {}

Contacts::~Contacts() = default;

}  // namespace Contacts
}  // namespace Corlen
