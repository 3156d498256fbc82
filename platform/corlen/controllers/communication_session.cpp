#include "platform/corlen/controllers/communication_session.h"

#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Controllers {

CommunicationSession::CommunicationSession(QObject* parent) : Corlen::Actions::Source(parent) {
    setSourceType(SessionSource);
}

Contacts::IContact* CommunicationSession::getContact() const {
    return qobject_cast<Contacts::IContact*>(m_Contact.data());
}

void CommunicationSession::setContact(Contacts::IContact* contact) { m_Contact = contact; }

}  // namespace Controllers
}  // namespace Corlen
