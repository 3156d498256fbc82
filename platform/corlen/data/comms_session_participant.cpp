#include "platform/corlen/data/comms_session_participant.h"

#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Data {

Contacts::IContact* CommsSessionParticipant::getContact() const {
    return qobject_cast<Contacts::IContact*>(m_Contact.data());
}

void CommsSessionParticipant::setContact(Contacts::IContact* contact) { m_Contact = contact; }

}  // namespace Data
}  // namespace Corlen
