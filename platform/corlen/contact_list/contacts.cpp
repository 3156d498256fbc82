#include "platform/corlen/contact_list/contacts.h"

#include <QStandardItemModel>

#include <algorithm>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contact_actions.h"
#include "platform/corlen/contact_list/contacts_model.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/executive_contacts.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/presence/presence_data.h"

namespace Corlen {
namespace Contacts {

Contacts::Contacts(QObject* parent)
    : QObject(parent),
      m_PresenceData(new Presence::PresenceData(this)),
      m_PendingRequests(new QStandardItemModel(this)),
      m_Executives(new QStandardItemModel(this)),
      m_SortedExecutives(new Models::ExecutiveContacts(m_Executives, this)),
      m_Monitored(new MonitoredContactsModel(this)),
      m_ContactsModel(new ContactsModel(this)),
      m_GroupsFilter(new Models::Groups(this)) {
    const QHash<int, QByteArray> contactRole{{ContactRole, QByteArrayLiteral("contact")}};
    static_cast<QStandardItemModel*>(m_PendingRequests)->setItemRoleNames(contactRole);
    static_cast<QStandardItemModel*>(m_Executives)->setItemRoleNames(contactRole);
}

QAbstractItemModel* Contacts::getContactsModel(int filter) const {
    return filter == 1 || filter == kAllContactsQuery ? m_ContactsModel : nullptr;
}

Contacts::~Contacts() = default;

QAbstractItemModel* Contacts::getModel(int kind) const {
    switch (kind) {
        case FlatModel: return m_ContactsModel;
        case ExecutivesModel: return m_SortedExecutives;
        case MonitoredModel: return m_Monitored;
        case OnlineModel:
        case FavouritesModel:
        case PresenceOnDemandModel: break;
        default: return nullptr;
    }
    QAbstractItemModel*& model = m_ModelsByKind[kind];
    if (!model) model = new QStandardItemModel(const_cast<Contacts*>(this));
    return model;
}

QAbstractItemModel* Contacts::getGroupsModel() const {
    // Kept apart from the kinds: 0 is no kind of contact.
    QAbstractItemModel*& model = m_ModelsByKind[0];
    if (!model) model = new QStandardItemModel(const_cast<Contacts*>(this));
    return model;
}

Actions::Source* Contacts::newSource(int kind) const {
    auto* source = new Actions::Source;
    if (kind == -1) source->setSourceType(Actions::Source::DefaultCallSource);
    return source;
}

IContact* Contacts::getContact(const IContact* contact, int) const {
    if (!contact) return nullptr;
    for (const QPointer<IContact>& listed : m_List)
        if (listed && listed == contact) return listed;
    for (const auto& pair : m_Counterparts)
        if (pair.first == contact && pair.second && m_List.contains(pair.second))
            return pair.second;
    return nullptr;
}

IContact* Contacts::createContact(int) {
    auto* contact = new IContact();
    contact->setDeletable(true);
    contact->setPresenceData(new Presence::PresenceData(contact));
    contact->setActions(newContactActions());
    return contact;
}

void Contacts::setStoredCounterpart(const IContact* copy, IContact* stored) {
    m_Counterparts.append({copy, stored});
}

ContactPtr Contacts::getContactByJid(const QString& bareJid) const {
    if (bareJid.isEmpty()) return ContactPtr();
    for (const QPointer<IContact>& listed : m_List)
        if (listed && listed->getJid().compare(bareJid, Qt::CaseInsensitive) == 0)
            return ContactPtr(listed.data());
    return ContactPtr();
}

namespace {

// The positions of the groups the user orders; the reserved groups keep
// their places.
QList<int> orderedPositions(const QList<QPointer<IGroup>>& groups) {
    QList<int> positions;
    for (const QPointer<IGroup>& group : groups)
        if (group && group->getId() != IGroup::kMyContactsId &&
            group->getId() != IGroup::kFavoritesId)
            positions << group->getPosition();
    return positions;
}

}  // namespace

void Contacts::moveGroup(const QString& move) {
    auto* group = qobject_cast<IGroup*>(sender());
    if (!group) return;
    const int value = group->getPosition();
    const QList<int> values = orderedPositions(m_Groups);
    if (values.isEmpty()) return;
    if (move == QLatin1String("first")) {
        group->setPosition(*std::min_element(values.begin(), values.end()) - 1);
        return;
    }
    if (move == QLatin1String("last")) {
        group->setPosition(*std::max_element(values.begin(), values.end()) + 1);
        return;
    }
    // Up and down trade values with the nearest group on that side.
    const bool up = move == QLatin1String("up");
    IGroup* neighbour = nullptr;
    for (const QPointer<IGroup>& other : qAsConst(m_Groups)) {
        if (!other || other == group || other->getId() == IGroup::kMyContactsId ||
            other->getId() == IGroup::kFavoritesId)
            continue;
        const int otherValue = other->getPosition();
        if (up ? otherValue >= value : otherValue <= value) continue;
        if (!neighbour || (up ? otherValue > neighbour->getPosition()
                              : otherValue < neighbour->getPosition()))
            neighbour = other;
    }
    if (!neighbour) return;
    group->setPosition(neighbour->getPosition());
    neighbour->setPosition(value);
}

bool Contacts::isFirstGroup(int position) const {
    for (int other : orderedPositions(m_Groups))
        if (other < position) return false;
    return true;
}

bool Contacts::isLastGroup(int position) const {
    for (int other : orderedPositions(m_Groups))
        if (other > position) return false;
    return true;
}

void Contacts::setOwnContact(IContact* contact) { m_OwnContact = contact; }

void Contacts::addToList(IContact* contact) {
    if (!contact || m_List.contains(contact)) return;
    m_List.append(contact);
    // A listed contact is offered as one: its card, favourite and delete.
    const auto offerListed = [contact] { contact->setActions(listedContactActions(contact->isFavorite())); };
    offerListed();
    connect(contact, &IContact::favouriteChanged, this, offerListed);
    emit contactAdded(*contact, nullptr);
}

void Contacts::addGroup(IGroup* group) {
    if (!group || m_Groups.contains(group)) return;
    m_Groups.append(group);
    connect(group, &IGroup::moveRequested, this, &Contacts::moveGroup);
    emit groupAdded();
    emit groupAdded(GroupPtr(group));
}

IContact* Contacts::getOwnContact(int account) const {
    return account == 0 ? m_OwnContact.data() : nullptr;
}


QAbstractItemModel* Contacts::getExecutivesModel() const { return m_SortedExecutives; }

namespace {

void appendContactRow(QAbstractItemModel* model, IContact* contact) {
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(contact), Contacts::ContactRole);
    static_cast<QStandardItemModel*>(model)->appendRow(row);
}

void removeContactRows(QAbstractItemModel* model, const IContact* contact) {
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Contacts::ContactRole).value<QObject*>() == contact) model->removeRow(row);
    }
}

}  // namespace

void Contacts::addExecutive(IContact* contact) { appendContactRow(m_Executives, contact); }

void Contacts::removeExecutive(const IContact* contact) { removeContactRows(m_Executives, contact); }

void Contacts::addPendingRequest(IContact* contact) { appendContactRow(m_PendingRequests, contact); }

void Contacts::removePendingRequest(IContact* contact) {
    removeContactRows(m_PendingRequests, contact);
}

ContactPtr Contacts::getContactByAddress(const QString& address) const {
    for (const auto& entry : m_Addresses)
        if (entry.second && entry.first.compare(address, Qt::CaseInsensitive) == 0)
            return ContactPtr(qobject_cast<IContact*>(entry.second.data()));
    return ContactPtr();
}

ContactPtr Contacts::getContactByAddress(const QString& address, bool create, int) {
    if (ContactPtr stored = getContactByAddress(address)) return stored;
    if (ContactPtr made = temporaryFor(address)) return made;
    if (!create || address.isEmpty()) return ContactPtr();
    auto* temporary = new IContact(this);
    temporary->setTemporary(true);
    temporary->setId(m_NextTemporaryId++);
    m_Temporaries.append({address, temporary});
    return ContactPtr(temporary);
}

ContactPtr Contacts::findContactForCaller(const QString& address, bool, bool temporaries) const {
    if (address.isEmpty()) return ContactPtr();
    if (ContactPtr stored = getContactByAddress(address)) return stored;
    return temporaries ? temporaryFor(address) : ContactPtr();
}

ContactPtr Contacts::temporaryFor(const QString& address) const {
    for (const auto& made : m_Temporaries)
        if (made.second && made.first.compare(address, Qt::CaseInsensitive) == 0)
            return ContactPtr(made.second.data());
    return ContactPtr();
}

void Contacts::setContactAddress(const QString& address, IContact* contact) {
    m_Addresses.append({address, contact});
}

IContact* Contacts::getContactById(int id) const {
    for (const QPointer<IContact>& listed : m_List)
        if (listed && listed->getId() == id) return listed;
    return nullptr;
}

IContact* Contacts::findContact(int id) const {
    if (id == 0) return m_OwnContact.data();
    if (IContact* listed = getContactById(id)) return listed;
    for (int row = 0; row < m_Executives->rowCount(); ++row) {
        auto* executive =
            qobject_cast<IContact*>(m_Executives->index(row, 0).data(ContactRole).value<QObject*>());
        if (executive && executive->getId() == id) return executive;
    }
    return nullptr;
}

IGroup* Contacts::getGroupById(int id) const {
    for (const QPointer<IGroup>& group : m_Groups)
        if (group && group->getId() == id) return group;
    return nullptr;
}

QList<IContact*> Contacts::getContacts() const {
    QList<IContact*> contacts;
    for (const QPointer<IContact>& listed : m_List)
        if (listed) contacts << listed.data();
    return contacts;
}

QList<IGroup*> Contacts::getGroups() const {
    QList<IGroup*> groups;
    for (const QPointer<IGroup>& group : m_Groups)
        if (group) groups << group.data();
    return groups;
}

void Contacts::setFavorite(int contactId) {
    if (IContact* contact = getContactById(contactId)) contact->setFavorite(true);
}

void Contacts::removeFavorite(int contactId) {
    if (IContact* contact = getContactById(contactId)) contact->setFavorite(false);
}

namespace {

// A contact added from a call, a chat or history is known by its address
// only: the address becomes its number, so the card shows it.
void prefillNumber(IContact& contact) {
    if (contact.getCallUri().isEmpty() || !contact.workPhone().isEmpty() ||
        !contact.extensionNumber().isEmpty() || !contact.mobilePhone().isEmpty() ||
        !contact.homePhone().isEmpty())
        return;
    contact.setWorkPhone(contact.getCallUri());
}

}  // namespace

void Contacts::addContact(IContact* contact, bool, bool) {
    if (!contact) return;
    const bool outside = contact->isOutsideContact();
    // A directory hit belongs to its search, which deletes it with the
    // next search: the list keeps a copy of what it holds.
    if (contact->isSearchResult() && !contact->isDeletable()) {
        if (getContact(contact, 0)) return;
        IContact* copy = createContact(-1);
        copy->setProperties(contact->getProperties({}), QVariantMap());
        copy->setCallUri(contact->getCallUri());
        setStoredCounterpart(contact, copy);
        contact = copy;
    }
    if (outside) prefillNumber(*contact);
    // A contact made by createContact() belongs to the store once listed.
    if (contact->isDeletable() && !contact->parent()) contact->setParent(this);
    contact->setTemporary(false);
    addToList(contact);
}

void Contacts::removeContact(ContactPtr contact) {
    if (!contact) return;
    if (m_List.removeAll(QPointer<IContact>(contact.data())) > 0) {
        disconnect(contact.data(), &IContact::favouriteChanged, this, nullptr);
        contact->setActions(newContactActions());
        emit contactRemoved(*contact, nullptr);
    }
}

// Every caller makes the group empty (-1); contacts join it afterwards.
IGroup* Contacts::createGroup(const QString& name, int /*contactIds*/, int position) {
    auto* group = new IGroup(m_NextGroupId++, name, position < 0 ? m_Groups.size() : position, this);
    addGroup(group);
    return group;
}

void Contacts::removeGroup(int groupId) {
    for (int i = 0; i < m_Groups.size(); ++i) {
        if (m_Groups.at(i) && m_Groups.at(i)->getId() == groupId) {
            const GroupPtr removed(m_Groups.takeAt(i).data());
            emit groupRemoved();
            emit groupRemoved(removed);
            return;
        }
    }
}

}  // namespace Contacts
}  // namespace Corlen
