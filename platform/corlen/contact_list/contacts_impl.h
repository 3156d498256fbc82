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
    virtual Corlen::Contacts::IContact* createContact(int id);
    // Takes the contact over; false when refused (the caller keeps it): a
    // contact it holds already, or none.
    virtual bool addContact(Corlen::Contacts::IContact* contact, bool notify, bool sort);
    void removeAllContacts();
    // The contacts as a list model of that kind (one row a contact, the
    // contact in the role "contact"); the container keeps it.
    QAbstractItemModel* getModel(int kind);
    // The views sort again by the sort field or the reading aid chosen.
    void updatePrimarySortField() { emit primarySortFieldChanged(); }
    void updateFuriganaSelected() { emit furiganaSelectedChanged(); }

    const Corlen::Configuration::Config* getConfig() const { return m_Config; }

    // The contacts held, in the order they were added.
    QList<Corlen::Contacts::IContact*> contacts() const { return m_Contacts; }

signals:
    void primarySortFieldChanged();
    void furiganaSelectedChanged();

private:
    const Corlen::Configuration::Config* m_Config;
    QList<Corlen::Contacts::IContact*> m_Contacts;
    QMap<int, ContactListModel*> m_Models;
};

}  // namespace Contacts
}  // namespace Corlen
