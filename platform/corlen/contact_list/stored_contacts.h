#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

#include "platform/corlen/contact_list/contact_group_rows.h"
#include "platform/corlen/contact_list/contacts.h"

namespace Corlen {
namespace ContactsService {
class ContactStore;
struct StoredList;
}  // namespace ContactsService
namespace Contacts {

class IContact;
class IGroup;

// The signed-in user's list kept in the user's store: read into the
// contacts object when made, and every change of the list, of a contact's
// fields, favourite or groups, and of a group written back (coalesced, and
// at the end). It gives listed contacts their numbers and call addresses
// and keeps the contact list's rows. A contact with a chat address is
// stored whole too: the server's roster keeps only its name and groups,
// and a stored card joins the roster's contact of the same address. The
// card's Group field puts the contact into the group of that name.
class StoredContacts : public QObject {
    Q_OBJECT
public:
    StoredContacts(Contacts* contacts, const QString& folder, QObject* parent = nullptr);
    ~StoredContacts() override;

    // Where an unreadable list was put aside when read; empty when none.
    QString setAsidePath() const;
    // Writes what waits now; false when the store refused it.
    bool flush();

    // The address a contact is called and watched at: its primary number,
    // the first of work, extension, mobile and home that is set (a SIP
    // address there is used as it is).
    static QString callAddressOf(const IContact& contact);

private slots:
    void onContactAdded(Corlen::Contacts::IContact& contact);
    void onContactRemoved(Corlen::Contacts::IContact& contact);
    void onGroupAdded(Corlen::Contacts::GroupPtr group);
    void onGroupRemoved(Corlen::Contacts::GroupPtr group);
    void changed();
    void numbersChanged();
    void groupFieldChanged();

private:
    void read();
    void follow(IContact* contact);
    void follow(IGroup* group);
    void addReservedGroup();
    void joinCardGroup(IContact& contact);
    ContactsService::StoredList snapshot() const;

    QPointer<Contacts> m_Contacts;
    std::unique_ptr<ContactsService::ContactStore> m_Store;
    ContactGroupRows m_Rows;
    QTimer m_Pending;
    bool m_Reading = false;
    bool m_Dirty = false;
    int m_NextId = 1;
};

}  // namespace Contacts
}  // namespace Corlen
