#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class QAbstractItemModel;

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {

class IContact;
class ContactListModel;

// A container of contacts of its own, such as the hits of one directory
// search, shown through item models of the core's kinds.
class ContactsImpl : public QObject {
    Q_OBJECT
public:
    explicit ContactsImpl(const Corlen::Configuration::Config* config, QObject* parent = nullptr);
    ~ContactsImpl() override;

    // A new contact with a directory hit's actions (Chat once it has an IM
    // address), owned by the caller until added; null when refused.
    Corlen::Contacts::IContact* createContact(int id);
    // Takes the contact over; false when refused (the caller keeps it).
    bool addContact(Corlen::Contacts::IContact* contact, bool notify, bool sort);
    void removeAllContacts();
    // The contacts as a list model of that kind (one row a contact, the
    // contact in the role "contact"); the container keeps it.
    QAbstractItemModel* getModel(int kind);
    // The views sort again by the sort field or the reading aid chosen.
    void updatePrimarySortField() { emit primarySortFieldChanged(); }
    void updateFuriganaSelected() { emit furiganaSelectedChanged(); }

    const Corlen::Configuration::Config* getConfig() const { return m_Config; }

    // Control face.
    QList<Corlen::Contacts::IContact*> contacts() const { return m_Contacts; }
    void refuseNextCreate() { m_RefuseCreate = true; }
    // The next created contact refuses its properties.
    void refuseNextPropertySet() { m_RefuseProperties = true; }
    void refuseNextAdd() { m_RefuseAdd = true; }

signals:
    void primarySortFieldChanged();
    void furiganaSelectedChanged();

private:
    const Corlen::Configuration::Config* m_Config;
    QList<Corlen::Contacts::IContact*> m_Contacts;
    QMap<int, ContactListModel*> m_Models;
    bool m_RefuseCreate = false;
    bool m_RefuseProperties = false;
    bool m_RefuseAdd = false;
};

}  // namespace Contacts
}  // namespace Corlen
