/*
 * Keeps a contacts object and its stored list in step. The constructor connects to the list's
 * signals before it reads the store; later adds, removals and edits end in changed(), which marks
 * the list dirty and starts a timer, whose timeout has flush() write a whole snapshot() and the
 * rows laid out again. While read() fills the contacts object, m_Reading makes changed() and
 * joinCardGroup() return at once, so loading is not taken for an edit. Stored group numbers hold
 * only within the stored list and are mapped to new ones on reading.
 */
#include "platform/corlen/contact_list/stored_contacts.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/contact_list/named_group.h"
#include "platform/corlen/contacts_service/contact_store.h"

OVRA_LOG_SOURCE("corlen/contact_list/stored_contacts")

namespace Corlen {
namespace Contacts {

using ContactsService::ContactStore;
using ContactsService::StoredContact;
using ContactsService::StoredGroup;
using ContactsService::StoredList;

namespace {

// The contact properties whose change is stored, beyond the fields.
const char* const kAlsoStored[] = {"favourite", "callUri"};
// The numbers a contact's call address comes from, primary first.
const char* const kNumbers[] = {"workPhone", "extensionNumber", "mobilePhone", "homePhone"};

// Finds a slot as a QMetaMethod, since a notify signal looked up by property name can only be
// connected to a slot in that same form. The signature must be in normalized form, as in
// "changed()".
QMetaMethod slotOf(const QObject* object, const char* signature) {
    const QMetaObject* meta = object->metaObject();
    return meta->method(meta->indexOfSlot(signature));
}

}  // namespace

StoredContacts::StoredContacts(Contacts* contacts, const QString& folder, QObject* parent)
    : QObject(parent),
      m_Contacts(contacts),
      m_Store(std::make_unique<ContactStore>(folder)),
      m_Rows(*contacts) {
    // Single shot with no delay: it fires once control is back in the event loop, so a run of
    // changes made in one go costs one write and one layout.
    m_Pending.setSingleShot(true);
    m_Pending.setInterval(0);
    connect(&m_Pending, &QTimer::timeout, this, [this] {
        flush();
        if (m_Contacts) m_Rows.layOut();
    });
    // By signature: the source type is only declared.
    connect(contacts,
            SIGNAL(contactAdded(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactAdded(Corlen::Contacts::IContact&)));
    connect(contacts,
            SIGNAL(contactRemoved(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactRemoved(Corlen::Contacts::IContact&)));
    connect(contacts, SIGNAL(groupAdded(Corlen::Contacts::GroupPtr)), this,
            SLOT(onGroupAdded(Corlen::Contacts::GroupPtr)));
    connect(contacts, SIGNAL(groupRemoved(Corlen::Contacts::GroupPtr)), this,
            SLOT(onGroupRemoved(Corlen::Contacts::GroupPtr)));
    connect(contacts, &Contacts::primarySortFieldChanged, this, [this] { m_Rows.layOut(); });
    // What is listed already raised its add signal before the connections above, so it is followed
    // here.
    for (IContact* contact : contacts->getContacts()) follow(contact);
    for (IGroup* group : contacts->getGroups()) follow(group);
    read();
}

// A change still waiting for the timer would be lost with this object, so it is written now.
StoredContacts::~StoredContacts() { flush(); }

QString StoredContacts::setAsidePath() const { return m_Store->setAsidePath(); }

// Blank values are skipped: a workPhone of spaces and an extensionNumber of "204" give "204".
QString StoredContacts::callAddressOf(const IContact& contact) {
    for (const char* number : kNumbers) {
        const QString value = contact.property(number).toString().trimmed();
        if (!value.isEmpty()) return value;
    }
    return QString();
}

void StoredContacts::addReservedGroup() {
    // The list's own group: never stored, never edited.
    if (m_Contacts->getGroupById(IGroup::kMyContactsId)) return;
    auto* group = new IGroup(IGroup::kMyContactsId, QStringLiteral("My Contacts"), -1, m_Contacts);
    // setFixed() emits no signal, so the flag is set before the group is added and can be seen;
    // snapshot() leaves fixed groups out by it.
    group->setFixed(true);
    m_Contacts->addGroup(group);
}

void StoredContacts::read() {
    m_Reading = true;
    addReservedGroup();
    StoredList list;
    const ContactStore::ReadResult result = m_Store->read(list);
    if (result == ContactStore::ReadResult::SetAside) m_Contacts->setSetAsideList(m_Store->setAsidePath());
    // Groups get new numbers from the contacts object; members follow them.
    QHash<int, int> groupIds;
    // If stored group 5 is created with id 12, the map holds 5 -> 12 and a contact stored in group
    // 5 is put into 12 below. Ids without an entry are dropped.
    for (const StoredGroup& stored : list.groups)
        if (IGroup* group = m_Contacts->createGroup(stored.name, -1, stored.position))
            groupIds.insert(stored.id, group->getId());
    for (const StoredContact& stored : list.contacts) {
        // The roster may have listed the contact of a chat address already:
        // the stored card joins it, and its name, typed by the user, wins.
        const ContactPtr listed = m_Contacts->getContactByJid(stored.fields.value(QStringLiteral("jid")).toString());
        IContact* contact = listed ? listed.data() : m_Contacts->createContact(-1);
        if (!contact) continue;
        if (!listed) contact->setId(stored.id);
        // A field the store lacks is not touched, so a contact that was listed already keeps its
        // own value there.
        for (const char* name : IContact::fieldPropertyNames()) {
            const QVariant value = stored.fields.value(QLatin1String(name));
            if (value.isValid()) contact->setProperty(name, value.toString());
        }
        // Set after the fields, because on a followed contact a number's change signal sets the
        // call address too.
        contact->setCallUri(stored.callUri);
        // A listed contact keeps the groups it has and gains the stored ones, without duplicates.
        QList<int> ids = listed ? contact->getGroupIds() : QList<int>();
        for (int id : stored.groupIds)
            if (groupIds.contains(id) && !ids.contains(groupIds.value(id))) ids << groupIds.value(id);
        contact->setGroupIds(ids);
        // Looked up by the stored number, as a contact that was listed already keeps its own id,
        // which may differ.
        contact->setFavorite(list.favourites.contains(stored.id));
        if (!listed) m_Contacts->addContact(contact, false, false);
    }
    m_Reading = false;
    if (result == ContactStore::ReadResult::Read)
        OVRA_INFO << "Read " << list.contacts.size() << " contacts from " << m_Store->filePath();
    // No change was scheduled during the read, so the rows are laid out directly.
    m_Rows.layOut();
}

// Connects by property name to whatever notify signal the meta-object reports. With
// Qt::UniqueConnection, following a contact twice, or two properties sharing one signal, still
// gives one call per change.
void StoredContacts::follow(IContact* contact) {
    const QMetaObject* meta = contact->metaObject();
    const QMetaMethod changedSlot = slotOf(this, "changed()");
    QList<const char*> stored = IContact::fieldPropertyNames();
    for (const char* name : kAlsoStored) stored << name;
    for (const char* name : stored) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        if (property.hasNotifySignal())
            connect(contact, property.notifySignal(), this, changedSlot, Qt::UniqueConnection);
    }
    const QMetaMethod numbersSlot = slotOf(this, "numbersChanged()");
    for (const char* name : kNumbers) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        connect(contact, property.notifySignal(), this, numbersSlot, Qt::UniqueConnection);
    }
    connect(contact, &IContact::groupIdsChanged, this, &StoredContacts::changed, Qt::UniqueConnection);
    connect(contact, &IContact::groupIDChanged, this, &StoredContacts::groupFieldChanged, Qt::UniqueConnection);
}

void StoredContacts::groupFieldChanged() {
    if (auto* contact = qobject_cast<IContact*>(sender())) joinCardGroup(*contact);
}

void StoredContacts::joinCardGroup(IContact& contact) {
    // The card's Group field names the group the contact goes into; what
    // the store reads back is in its groups already.
    if (m_Reading) return;
    // An empty field gives no group and leaves the memberships alone; a name not yet in the list
    // makes a new group.
    if (const IGroup* group = groupNamed(*m_Contacts, contact.property("groupID").toString()))
        contact.joinGroup(group->getId());
}

void StoredContacts::follow(IGroup* group) {
    connect(group, &IGroup::nameChanged, this, &StoredContacts::changed, Qt::UniqueConnection);
    connect(group, &IGroup::qValueChanged, this, &StoredContacts::changed, Qt::UniqueConnection);
}

void StoredContacts::onContactAdded(IContact& contact) {
    // A contact needs a number of its own to be stored and found by.
    const QList<IContact*> listed = m_Contacts->getContacts();
    const bool taken = std::any_of(listed.begin(), listed.end(), [&](const IContact* other) {
        return other != &contact && other->getId() == contact.getId();
    });
    // With m_NextId at 1, a contact that comes with a free id 7 keeps it and moves m_NextId to 8;
    // the next one with id 0 then gets 8, and m_NextId becomes 9.
    if (contact.getId() <= 0 || taken) contact.setId(m_NextId);
    m_NextId = std::max(m_NextId, contact.getId() + 1);
    // Number changes made before the contact was followed went unheard, so the address is worked
    // out here once. Without any number, the call address it came with stays.
    const QString address = callAddressOf(contact);
    if (!address.isEmpty()) contact.setCallUri(address);
    follow(&contact);
    joinCardGroup(contact);
    changed();
}

void StoredContacts::onContactRemoved(IContact& contact) {
    // Drops every connection from the contact to this object, so later edits of it no longer cause
    // a write.
    disconnect(&contact, nullptr, this, nullptr);
    changed();
}

void StoredContacts::onGroupAdded(GroupPtr group) {
    if (!group) return;
    follow(group.data());
    changed();
}

void StoredContacts::onGroupRemoved(GroupPtr group) {
    if (!group) return;
    disconnect(group.data(), nullptr, this, nullptr);
    // Members are taken out of the group so that none keeps the id of a group that is gone. The
    // changes this raises merge into one write.
    for (IContact* contact : m_Contacts->getContacts()) contact->leaveGroup(group->getId());
    changed();
}

// Relies on sender(), so it works only when called through a signal. With all numbers cleared, the
// last call address stays.
void StoredContacts::numbersChanged() {
    auto* contact = qobject_cast<IContact*>(sender());
    if (!contact) return;
    const QString address = callAddressOf(*contact);
    if (!address.isEmpty()) contact->setCallUri(address);
}

void StoredContacts::changed() {
    if (m_Reading) return;
    m_Dirty = true;
    // Starting a running timer restarts it, so repeated changes do not queue up further timeouts.
    m_Pending.start();
}

bool StoredContacts::flush() {
    // True also when nothing waits or the contacts object has been destroyed, which the QPointer
    // shows as null.
    if (!m_Dirty || !m_Contacts) return true;
    m_Dirty = false;
    return m_Store->write(snapshot());
}

// Copies the list into plain values. Empty fields are left out, so read() finds no value for them
// and sets nothing.
StoredList StoredContacts::snapshot() const {
    StoredList list;
    for (const IContact* contact : m_Contacts->getContacts()) {
        StoredContact stored;
        stored.id = contact->getId();
        for (const char* name : IContact::fieldPropertyNames()) {
            const QString value = contact->property(name).toString();
            if (!value.isEmpty()) stored.fields.insert(QLatin1String(name), value);
        }
        stored.callUri = contact->getCallUri();
        for (int id : contact->getGroupIds()) {
            const IGroup* group = m_Contacts->getGroupById(id);
            // The same test as for the groups below, so a stored membership always refers to a
            // group in the same list. Ids of fixed or unknown groups are left out.
            if (group && !group->isFixed()) stored.groupIds << id;
        }
        if (contact->isFavorite()) list.favourites << stored.id;
        list.contacts << stored;
    }
    for (const IGroup* group : m_Contacts->getGroups())
        if (!group->isFixed()) list.groups << StoredGroup{group->getId(), group->getName(), group->getPosition()};
    return list;
}

}  // namespace Contacts
}  // namespace Corlen
