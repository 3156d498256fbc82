#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include "platform/corlen/utils/shared_pointer.h"

class QAbstractItemModel;

namespace Corlen {
namespace Actions {
class Source;
}
namespace Models {
class Groups;
}
namespace Presence {
class PresenceData;
}
namespace Contacts {

class IContact;
using ContactPtr = Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>;
namespace Const {
using ContactPtr = Corlen::Utils::Const::SharedPointer<Corlen::Contacts::IContact>;
}
namespace Properties {
// The property types of a contact's numbers, as actions' sub-actions name them.
enum Type {
    WorkNumberProperty = 11,
    MobileNumberProperty = 12,
    PersonalNumberProperty = 13,
    ExtensionProperty = 14,
    ConferenceNumberProperty = 15,
    // The number a detached contact made for dialling carries.
    DialNumberProperty = 20,
};
// The keys of a contact's fields, as property maps, directory hits and
// synchronisations carry them: one numbering for the stand-in and its
// callers, which also write some keys as plain numbers. A number's field
// is the key its property type names for dialling (field 20 carries the
// dial contact's number). None, Uri, PhoneNumber and MobileNumber name the
// field an address is looked up by (getContactByAddress). Property maps
// are keyed by it, hence the fixed underlying type.
enum Key : int {
    None = 0,
    Uri = 1,
    PhoneNumber = 2,
    MobileNumber = 3,
    DisplayNameKey = 1,
    CallAddressKey = 2,
    GroupIdKey = 4,
    FirstNameKey = 5,
    HiraganaFirstNameKey = 6,
    LastNameKey = 7,
    HiraganaLastNameKey = 8,
    EmailKey = 9,
    TitleKey = 10,
    LocationKey = 11,
    DepartmentKey = 12,
    WebAddressKey = 13,
    StreetKey = 14,
    PostalCodeKey = 15,
    CityKey = 17,
    RegionKey = 18,
    CountryKey = 19,
    WorkPhoneKey = 20,
    MobilePhoneKey = 21,
    PersonalPhoneKey = 22,
    ExtensionKey = 23,
    PagerKey = 24,
    ImAddressKey = 34,
    YahooIdKey = 45,
    VtUserIdKey = 47,
    ConferenceNumberKey = 49,
    ConferenceIdKey = 50,
    ConferencePin1Key = 51,
    BridgeIdKey = 52,
    ConferencePin2Key = 53,
    CollabRoomKey = 54,
};
}  // namespace Properties
namespace Attributes {
// The core's contact attributes, by number.
enum Key : int {
    NoAttribute = 0,
    // The number of a monitored team-telephony line, the one its pickup dials.
    BlfLineNumber = 1,
};
}  // namespace Attributes

class IGroup;
using GroupPtr = Corlen::Utils::SharedPointer<Corlen::Contacts::IGroup>;
namespace Sources {
// Where a contact came from (the list, a directory, an address book).
class ISource;
}  // namespace Sources

// The signed-in user's contact store with the own presence and the pending
// presence requests. Holds no contacts yet; the contact list fills it.
class MonitoredContactsModel;

class Contacts : public QObject {
    Q_OBJECT
public:
    explicit Contacts(QObject* parent = nullptr);
    ~Contacts() override;

    Corlen::Presence::PresenceData* getPresenceData() const { return m_PresenceData; }
    QAbstractItemModel* getPendingPresenceRequestsModel() const { return m_PendingRequests; }
    // Sorts the names again by the current reading aid (furigana).
    // The windows sort again on the announcement, asking the store in turn:
    // the guard keeps that from announcing once more.
    void updateFuriganaSelected() {
        if (m_AnnouncingFurigana) return;
        m_AnnouncingFurigana = true;
        emit furiganaSelectedChanged();
        m_AnnouncingFurigana = false;
    }
    // Sorts the names again by the primary sort field the user chose.
    void updatePrimarySortField() { emit primarySortFieldChanged(); }
    // The filter of the groups model (bit 16 hides offline contacts).
    Corlen::Models::Groups* getGroupsFilter() const { return m_GroupsFilter; }
    // Makes a group of that name holding the contacts of the list given by
    // id (-1: none) at the position (-1: last), and adds it.
    Corlen::Contacts::IGroup* createGroup(const QString& name, int contactIds, int position);
    // The contact of the user's list that is this one (the same object, or
    // the stored contact a copy was made of), or null.
    Corlen::Contacts::IContact* getContact(const Corlen::Contacts::IContact* contact,
                                           int flags) const;
    // A new contact outside the list that its holder deletes, with presence
    // data and the actions the core offers a new contact; the argument is
    // the core's (-1: no account).
    Corlen::Contacts::IContact* createContact(int account);
    // The contact of the user's list with that bare chat address (compared
    // without case, as chat addresses are), or null.
    ContactPtr getContactByJid(const QString& bareJid) const;
    // The user's own contact, or null.
    ContactPtr getOwnContact() const { return m_OwnContact; }
    // A new action source of the kind (-1: a source for a number typed by
    // the user); the caller owns it.
    Corlen::Actions::Source* newSource(int kind) const;
    // Whether the user may not change the list (a list the directory keeps).
    bool isReadOnly() const { return m_ReadOnly; }
    // The signed-in user's own contact (the argument selects the account;
    // 0 is the user's own), or null.
    Corlen::Contacts::IContact* getOwnContact(int account) const;
    // The user's executives and the pending presence requests, one row
    // each, the contact in ContactRole ("contact"), the core's role 320.
    enum Roles { ContactRole = Qt::UserRole + 64 };
    QAbstractItemModel* getExecutivesModel() const;
    // The contacts as a model for a filter (1: the contact list, 257: every
    // contact, as the search lists ask); null for another filter.
    static constexpr int kAllContactsQuery = 257;
    QAbstractItemModel* getContactsModel(int filter) const;
    // The contacts of a kind, one model each (3 every contact flat, 17 those
    // online, 4099 favourites, 16384 monitored users, 32768 the executives,
    // 65536 presence on demand); null for another kind.
    enum ModelKind {
        FlatModel = 3,
        OnlineModel = 17,
        FavouritesModel = 4099,
        MonitoredModel = 16384,
        ExecutivesModel = 32768,
        PresenceOnDemandModel = 65536,
    };
    QAbstractItemModel* getModel(int kind) const;
    // The lines of team telephony (the MonitoredModel kind).
    MonitoredContactsModel* monitoredContacts() const { return m_Monitored; }
    // The user's groups, one row each.
    QAbstractItemModel* getGroupsModel() const;
    // The contact with that address, or null.
    ContactPtr getContactByAddress(const QString& address) const;
    // The same, or the temporary contact made for the address; with create,
    // an address no contact has yields a new temporary one. key is the field the address is
    // read from (Properties::Key, None for any).
    ContactPtr getContactByAddress(const QString& address, bool create, int key);
    // The caller's contact for an address: with matchable the address is
    // compared in its matchable form; with temporaries the contacts made
    // for callers count too. Never creates one.
    ContactPtr findContactForCaller(const QString& address, bool matchable, bool temporaries) const;
    // Whether a group at that position is the first or the last of the list.
    bool isFirstGroup(int position) const;
    bool isLastGroup(int position) const;
    // The contact of the user's list with that id, or null.
    Corlen::Contacts::IContact* getContactById(int id) const;
    // The same, the user's own contact for id 0, and the executives.
    Corlen::Contacts::IContact* findContact(int id) const;
    // The group with that id, or null.
    Corlen::Contacts::IGroup* getGroupById(int id) const;
    QList<Corlen::Contacts::IGroup*> getGroups() const;
    // The contacts of the user's list, in the order they were added.
    QList<Corlen::Contacts::IContact*> getContacts() const;

    // What the contact list's services set.
    void addToList(Corlen::Contacts::IContact* contact);
    void addGroup(Corlen::Contacts::IGroup* group);
    void setOwnContact(Corlen::Contacts::IContact* contact);
    void addExecutive(Corlen::Contacts::IContact* contact);
    // Takes the executive's row out of the model.
    void removeExecutive(const Corlen::Contacts::IContact* contact);
    // A presence request of that contact, one row in the pending model
    // (role "contact"); removing takes every row of the contact.
    void addPendingRequest(Corlen::Contacts::IContact* contact);
    void removePendingRequest(Corlen::Contacts::IContact* contact);
    void setContactAddress(const QString& address, Corlen::Contacts::IContact* contact);
    // An id for a contact made outside the list (a temporary's).
    int nextTemporaryId() { return m_NextTemporaryId++; }
    // Makes stored the counterpart of copy (a directory hit of it).
    void setStoredCounterpart(const Corlen::Contacts::IContact* copy,
                              Corlen::Contacts::IContact* stored);
    // Where the user's stored list went when it could not be read; empty
    // while none was set aside.
    QString getSetAsideList() const { return m_SetAsideList; }
    void setSetAsideList(const QString& path) { m_SetAsideList = path; }
    void setReadOnly(bool readOnly) {
        if (readOnly == m_ReadOnly) return;
        m_ReadOnly = readOnly;
        emit readOnlyChanged(readOnly);
    }

public slots:
    void setFavorite(int contactId);
    void removeFavorite(int contactId);
    // Adds the contact to the list; the flags are the core's (notify the
    // contact, add it to a group at once).
    void addContact(Corlen::Contacts::IContact* contact, bool notify, bool toGroup);
    void removeContact(Corlen::Contacts::ContactPtr contact);
    void removeGroup(int groupId);

private slots:
    // Moves the sending group among the ordered groups by changing values.
    void moveGroup(const QString& move);

signals:
    void groupAdded();
    void groupRemoved();
    void groupAdded(Corlen::Contacts::GroupPtr group);
    void groupRemoved(Corlen::Contacts::GroupPtr group);
    void groupModified();
    void contactAdded(Corlen::Contacts::IContact& contact,
                      const Corlen::Contacts::Sources::ISource* source);
    void contactRemoved(Corlen::Contacts::IContact& contact,
                        const Corlen::Contacts::Sources::ISource* source);
    void furiganaSelectedChanged();
    void readOnlyChanged(bool readOnly);
    void ownProfileChanged();
    void primarySortFieldChanged();

private:
    Corlen::Presence::PresenceData* m_PresenceData;
    QAbstractItemModel* m_PendingRequests;
    int m_NextGroupId = 1000;
    QAbstractItemModel* m_Executives;
    // Over m_Executives, by name.
    QAbstractItemModel* m_SortedExecutives;
    MonitoredContactsModel* m_Monitored;
    QAbstractItemModel* m_ContactsModel;
    Corlen::Models::Groups* m_GroupsFilter;
    QList<QPair<QString, QPointer<QObject>>> m_Addresses;
    QList<QPointer<Corlen::Contacts::IContact>> m_List;
    QList<QPair<QString, QPointer<Corlen::Contacts::IContact>>> m_Temporaries;
    int m_NextTemporaryId = 100000;
    QList<QPointer<Corlen::Contacts::IGroup>> m_Groups;
    QList<QPair<QPointer<const QObject>, QPointer<Corlen::Contacts::IContact>>> m_Counterparts;
    bool m_ReadOnly = false;
    bool m_AnnouncingFurigana = false;
    QString m_SetAsideList;
    ContactPtr m_OwnContact;
    ContactPtr temporaryFor(const QString& address) const;

    mutable QHash<int, QAbstractItemModel*> m_ModelsByKind;
};

}  // namespace Contacts
}  // namespace Corlen
