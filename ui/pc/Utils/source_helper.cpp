#include "ui/pc/Utils/source_helper.h"

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"

namespace Utils {

SourceHelper::SourceHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                           Corlen::Actions::SourceComposite* contactSources,
                           Corlen::Actions::SourceComposite* activeCommsSources, QObject* parent)
    : QObject(parent),
      m_ContactSources(contactSources),
      m_ActiveCommsSources(activeCommsSources),
      m_Contacts(contacts) {}

QList<Corlen::Contacts::ContactPtr> SourceHelper::getContactsFromSources(int& sourceCount) const {
    QList<Corlen::Contacts::ContactPtr> contacts;
    addSelectedContacts(contacts, sourceCount);
    addChatParticipants(contacts, sourceCount);
    return contacts;
}

void SourceHelper::addSelectedContacts(QList<Corlen::Contacts::ContactPtr>& contacts,
                                       int& sourceCount) const {
    auto* composite = qobject_cast<Corlen::Actions::ContactSourceComposite*>(m_ContactSources);
    if (!composite) return;
    const QList<Corlen::Actions::Source*> sources = composite->getSources();
    sourceCount += sources.size();
    if (!m_Contacts) return;
    for (Corlen::Actions::Source* source : sources) {
        auto* contact = qobject_cast<Corlen::Contacts::IContact*>(source);
        if (!contact || contact->isTemporary()) continue;
        contacts << Corlen::Contacts::ContactPtr(m_Contacts->getContact(contact, 0));
    }
}

void SourceHelper::addChatParticipants(QList<Corlen::Contacts::ContactPtr>& contacts,
                                       int& sourceCount) const {
    auto* composite = qobject_cast<Corlen::Actions::ActiveCommsSourceComposite*>(m_ActiveCommsSources);
    if (!composite) return;
    const QList<Corlen::Actions::Source*> sources = composite->getSources();
    sourceCount += sources.size();
    if (!m_Contacts) return;
    for (Corlen::Actions::Source* source : sources) {
        auto* session = qobject_cast<Corlen::Controllers::CommunicationSession*>(source);
        // A session without a contact object has no participants to offer.
        if (!session || !session->getContact()) continue;
        auto* chat = qobject_cast<Corlen::Controllers::ChatInterface*>(session->getChat());
        if (!chat) continue;
        for (const QString& address : chat->getParticipantAddresses()) {
            const Corlen::Contacts::ContactPtr contact = m_Contacts->getContactByAddress(address);
            if (contact) contacts << contact;
        }
    }
}

}  // namespace Utils
