#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Controllers {

// The executive-and-assistant service: how a call the assistant takes for an
// executive names its parties, and on whose behalf the assistant calls.
class ExecutiveHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "Originator" names the caller to the assistant; anything else the
    // executive.
    QString getNameMode(int contactId) const { return m_NameModes.value(contactId); }
    // "Executive" shows the executive's number; anything else the caller's.
    QString getNumberMode(int contactId) const { return m_NumberModes.value(contactId); }
    // The executive the user calls for now; null when calling as oneself.
    Corlen::Contacts::ContactPtr getExecutiveCallContact() const { return m_CallContact; }

    // Control face.
    void setModes(int contactId, const QString& nameMode, const QString& numberMode) {
        m_NameModes.insert(contactId, nameMode);
        m_NumberModes.insert(contactId, numberMode);
    }
    void setExecutiveCallContact(Corlen::Contacts::IContact* contact) { m_CallContact = contact; }

private:
    QHash<int, QString> m_NameModes;
    QHash<int, QString> m_NumberModes;
    Corlen::Contacts::ContactPtr m_CallContact;
};

}  // namespace Controllers
}  // namespace Corlen
