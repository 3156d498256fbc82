#pragma once

#include <QString>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"

namespace PondrelTest {

// A contacts manager that knows two chat addresses: one with a display
// name, one without. reset() destroys it, as the core may.
class KnownContacts {
public:
    KnownContacts() {
        add(QStringLiteral("anna@127.0.0.1"), QStringLiteral("Anna Lind"));
        add(QStringLiteral("nameless@127.0.0.1"), QString());
    }

    Corlen::Contacts::Contacts* get() const { return m_Contacts.get(); }
    void reset() { m_Contacts.reset(); }

private:
    void add(const QString& jid, const QString& name) {
        auto* contact = new Corlen::Contacts::IContact(m_Contacts.get());
        contact->setJid(jid);
        contact->setDisplayName(name);
        m_Contacts->addToList(contact);
    }

    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts =
        std::make_unique<Corlen::Contacts::Contacts>();
};

}  // namespace PondrelTest
