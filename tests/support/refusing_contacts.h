#pragma once

#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"

namespace TestSupport {

// A contact that refuses the directory properties it is given.
class PropertiesRefusingContact : public Corlen::Contacts::IContact {
public:
    using IContact::IContact;
    using IContact::setProperties;

    bool setProperties(const QMap<Corlen::Contacts::Properties::Key, QVariant>&,
                       const QMap<Corlen::Contacts::Attributes::Key, QVariant>&, bool) override {
        return false;
    }
};

// A results container that refuses, once each as it is told, to make a
// contact, to let the next contact take its properties, or to take a contact.
class RefusingContactsImpl : public Corlen::Contacts::ContactsImpl {
public:
    using ContactsImpl::ContactsImpl;

    void refuseNextCreate() { m_RefuseCreate = true; }
    void refuseNextPropertySet() { m_RefuseProperties = true; }
    void refuseNextAdd() { m_RefuseAdd = true; }

    Corlen::Contacts::IContact* createContact(int id) override {
        if (once(m_RefuseCreate)) return nullptr;
        if (once(m_RefuseProperties)) return new PropertiesRefusingContact;
        return ContactsImpl::createContact(id);
    }
    bool addContact(Corlen::Contacts::IContact* contact, bool notify, bool sort) override {
        return !once(m_RefuseAdd) && ContactsImpl::addContact(contact, notify, sort);
    }

private:
    static bool once(bool& flag) {
        const bool set = flag;
        flag = false;
        return set;
    }

    bool m_RefuseCreate = false;
    bool m_RefuseProperties = false;
    bool m_RefuseAdd = false;
};

}  // namespace TestSupport
