#pragma once

#include <QList>
#include <QObject>

#include "platform/corlen/contact_list/contacts.h"

namespace Corlen {
namespace Actions {
class SourceComposite;
}
}  // namespace Corlen

namespace Utils {

// The contacts behind a selection of action sources: the selected contacts
// and the participants of the selected active communications.
class SourceHelper : public QObject {
    Q_OBJECT
public:
    SourceHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                 Corlen::Actions::SourceComposite* contactSources,
                 Corlen::Actions::SourceComposite* activeCommsSources, QObject* parent);

    // Adds the number of selected sources to sourceCount; a contact may
    // appear more than once.
    QList<Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>> getContactsFromSources(
        int& sourceCount) const;

private:
    void addSelectedContacts(QList<Corlen::Contacts::ContactPtr>& contacts, int& sourceCount) const;
    void addChatParticipants(QList<Corlen::Contacts::ContactPtr>& contacts, int& sourceCount) const;

    Corlen::Actions::SourceComposite* m_ContactSources;
    Corlen::Actions::SourceComposite* m_ActiveCommsSources;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
};

}  // namespace Utils
