#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Controllers {

// The executive-and-assistant service: how a call the assistant takes for an
// executive names its parties, and on whose behalf the assistant calls.
class ExecutiveHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "Originator" names the caller to the assistant; anything else the
    // executive. No service tells the modes yet: empty.
    virtual QString getNameMode(int contactId) const {
        Q_UNUSED(contactId)
        return QString();
    }
    // "Executive" shows the executive's number; anything else the caller's.
    virtual QString getNumberMode(int contactId) const {
        Q_UNUSED(contactId)
        return QString();
    }
    // The executive the user calls for now; null when calling as oneself.
    Corlen::Contacts::ContactPtr getExecutiveCallContact() const { return m_CallContact; }
    // Set by the main window's "Call As" choice.
    void setExecutiveCallContact(Corlen::Contacts::IContact* contact) { m_CallContact = contact; }

private:
    Corlen::Contacts::ContactPtr m_CallContact;
};

}  // namespace Controllers
}  // namespace Corlen
