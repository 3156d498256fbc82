/*
 * Keeps the user's contact list and the server's roster in step, in both directions. Roster
 * entries become or update contacts, while contacts added, renamed, regrouped or removed locally
 * are sent to the roster. All maps are keyed by the normalized address. m_Known holds the last
 * state shared with the server and m_ApplyingEntry marks a server change in progress; together
 * they stop a change from being sent back to where it came from. Presence, vCards and presence
 * requests are applied to contacts along the same keys.
 */
#include "platform/corlen/sessions/xmpp/roster_contacts.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QXmppVCardIq.h>

#include <algorithm>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/contacts_model.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/contact_list/named_group.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/vcards.h"

OVRA_LOG_SOURCE("corlen/sessions/xmpp/roster")

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using Contacts::IContact;
using Sip::SipSession;
using XmppService::Availability;

namespace {

// The priority of the user's presence: one client a user.
constexpr int kOwnPriority = 0;
// The largest photo a vCard may bring into the contact's avatar.
constexpr int kMaxPhotoBytes = 1 << 20;

// Every map here is keyed through this, so addresses differing only in case or surrounding blanks
// mean one contact.
QString keyOf(const QString& jid) { return jid.trimmed().toLower(); }

}  // namespace

// The ids the user's contacts hold, gathered once, and the lowest free one
// handed out: a whole roster listed costs one pass over the list.
class RosterContacts::IdPool {
public:
    // The ids are a snapshot: contacts that get an id elsewhere later are not seen, so a pool
    // should live for one pass only.
    explicit IdPool(const Contacts::Contacts& contacts) {
        for (const IContact* contact : contacts.getContacts())
            if (contact) m_Taken.insert(contact->getId());
    }
    // With 1, 2 and 4 taken the calls give 3, then 5. What is handed out counts as taken at once,
    // before any contact carries it.
    int take() {
        while (m_Taken.contains(m_Next)) ++m_Next;
        m_Taken.insert(m_Next);
        return m_Next++;
    }

private:
    QSet<int> m_Taken;
    // Starts at 1 because onContactAdded() reads id 0 as having none.
    int m_Next = 1;
};

namespace {

// Without a name the part before the at sign is shown, or the whole address if it has none.
QString shownName(const QString& name, const QString& jid) {
    return name.isEmpty() ? jid.section(QLatin1Char('@'), 0, 0) : name;
}

// Null when the flat model is absent or of another class; callers then leave out the row.
Contacts::ContactsModel* flatModel(Contacts::Contacts& contacts) {
    return qobject_cast<Contacts::ContactsModel*>(contacts.getModel(Contacts::Contacts::FlatModel));
}

QString phoneOf(const QXmppVCardIq& vCard, QXmppVCardPhone::Type type) {
    // The types are flags, so a phone marked both work and cell is found for either. The first
    // match wins.
    for (const QXmppVCardPhone& phone : vCard.phones())
        if (phone.type() & type) return phone.number();
    return QString();
}

}  // namespace

// The signals are connected before the entries already there are read, so the list is complete
// whether the roster came earlier or comes later.
RosterContacts::RosterContacts(Contacts::Contacts& contacts, XmppService::Connection& connection,
                               XmppService::RosterFeed& roster, XmppService::VCards& vCards, QObject* parent)
    : QObject(parent), m_Contacts(contacts), m_Connection(connection), m_Roster(roster), m_VCards(vCards) {
    connect(&m_Roster, &XmppService::RosterFeed::entryChanged, this, &RosterContacts::onEntry);
    connect(&m_Roster, &XmppService::RosterFeed::entryRemoved, this, &RosterContacts::onRemoved);
    connect(&m_Roster, &XmppService::RosterFeed::presenceChanged, this, &RosterContacts::onPresence);
    connect(&m_Roster, &XmppService::RosterFeed::subscriptionRequested, this, &RosterContacts::onRequest);
    connect(&m_Roster, &XmppService::RosterFeed::received, this, [this] { onEntries(m_Roster.entries()); });
    connect(&m_VCards, &XmppService::VCards::received, this, &RosterContacts::onVCard);
    connect(&m_VCards, &XmppService::VCards::ownReceived, this, &RosterContacts::onOwnVCard);
    // By signature: the source type is only declared.
    connect(&m_Contacts,
            SIGNAL(contactAdded(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactAdded(Corlen::Contacts::IContact&)));
    connect(&m_Contacts,
            SIGNAL(contactRemoved(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactRemoved(Corlen::Contacts::IContact&)));
    onEntries(m_Roster.entries());

    // The default is set before the signals are connected, so it does not send a presence of its
    // own; the one call below announces the final state.
    Presence::PresenceData* own = m_Contacts.getPresenceData();
    // Signed in is available until the user says otherwise.
    if (SipSession::availabilityOf(own->internalPresence()) == Availability::Unknown)
        own->setInternalPresence(Presence::AvailableState);
    connect(own, &Presence::PresenceData::internalPresenceChanged, this, &RosterContacts::sendOwnPresence);
    connect(own, &Presence::PresenceData::detailsChanged, this, &RosterContacts::sendOwnPresence);
    sendOwnPresence();
    // Announced to the server, the own state is the user's to change.
    own->setInitialPresenceReceived(true);
}

// Open requests are shown by the contact list but belong to this object, so they are taken off
// that list before they are deleted. The listed contacts are left in place.
RosterContacts::~RosterContacts() {
    for (const QPointer<IContact>& request : qAsConst(m_Requests))
        if (request) {
            m_Contacts.removePendingRequest(request);
            delete request.data();
        }
}

void RosterContacts::sendOwnPresence() {
    const Presence::PresenceData* own = m_Contacts.getPresenceData();
    m_Connection.setOwnPresence(SipSession::availabilityOf(own->internalPresence()), own->statusText(),
                                kOwnPriority);
}

// Only what is shown changes: the contacts stay listed, and nothing is sent to the roster. The
// next presence received for a contact overwrites this.
void RosterContacts::goOffline() {
    for (const QPointer<IContact>& contact : qAsConst(m_Listed)) {
        if (!contact || !contact->getPresenceData()) continue;
        contact->getPresenceData()->setInternalPresence(Presence::OfflineState);
        contact->getPresenceData()->setOnline(false);
    }
}

// Null for an address not listed, and also for a contact deleted elsewhere, since the QPointer
// clears itself. onEntry() then makes a new one.
IContact* RosterContacts::contactOf(const QString& jid) const { return m_Listed.value(keyOf(jid)).data(); }

// While a whole roster is being listed the shared pool is used; a single contact pays for a scan
// of the list.
int RosterContacts::nextId() {
    if (m_Ids) return m_Ids->take();
    return IdPool(m_Contacts).take();
}

void RosterContacts::onEntries(const QList<XmppService::RosterEntry>& entries) {
    IdPool ids(m_Contacts);
    m_Ids = &ids;
    for (const XmppService::RosterEntry& entry : entries) onEntry(entry);
    // The pool is a local variable, so the pointer must be cleared before it goes out of scope.
    m_Ids = nullptr;
}

// The names as the server may know them: the two reserved groups, ids without a group and groups
// without a name are left out.
QStringList RosterContacts::groupNamesOf(const IContact& contact) const {
    QStringList names;
    for (int id : contact.getGroupIds()) {
        if (id == Contacts::IGroup::kMyContactsId || id == Contacts::IGroup::kFavoritesId) continue;
        if (const Contacts::IGroup* group = m_Contacts.getGroupById(id))
            if (!group->getName().isEmpty()) names << group->getName();
    }
    return names;
}

void RosterContacts::follow(IContact& contact) {
    // The key is fixed at this moment: later changes are sent under the address the contact has
    // now.
    const QString key = keyOf(contact.getJid());
    auto send = [this, key] { sendChange(key); };
    connect(&contact, &IContact::nameChanged, this, send, Qt::UniqueConnection);
    connect(&contact, &IContact::groupIdsChanged, this, send, Qt::UniqueConnection);
}

// Sends the contact's name and groups only if they differ from what the server is known to have.
// Changes made while an entry is being applied came from the server and are not sent back.
void RosterContacts::sendChange(const QString& key) {
    const IContact* contact = m_ApplyingEntry ? nullptr : contactOf(key);
    if (!contact) return;
    XmppService::RosterEntry changed{key, contact->getDisplayName(), groupNamesOf(*contact)};
    // Sorted, so that the order in which the contact holds its groups does not matter.
    std::sort(changed.groups.begin(), changed.groups.end());
    const XmppService::RosterEntry known = m_Known.value(key);
    if (known.name == changed.name && known.groups == changed.groups) return;
    // Noted before sending: a rename signalled twice with the same name goes out once, as the
    // second signal compares equal.
    m_Known.insert(key, changed);
    m_Roster.update(key, changed.name, changed.groups);
}

// Names for which no group is returned are dropped.
QList<int> RosterContacts::groupIdsOf(const QStringList& names) {
    QList<int> ids;
    for (const QString& name : names)
        if (const Contacts::IGroup* group = Contacts::groupNamed(m_Contacts, name)) ids << group->getId();
    return ids;
}

// Applies one roster entry, making the contact on first sight. An entry for a known address only
// updates name and groups; the listing, presence and vCard steps at the end are for new contacts.
void RosterContacts::onEntry(const XmppService::RosterEntry& entry) {
    const QString key = keyOf(entry.jid);
    if (key.isEmpty()) return;
    IContact* contact = contactOf(key);
    const bool added = !contact;
    if (added) {
        // Made as every contact of the list is, with the contact's actions
        // (chat, call ...) that its menus offer.
        contact = m_Contacts.createContact(-1);
        contact->setParent(&m_Contacts);
        contact->setId(nextId());
        contact->setJid(key);
        contact->getPresenceData()->setIdentity(key);
        // Offline is the starting point; onPresence() below puts in what the roster already knows.
        contact->getPresenceData()->setInternalPresence(Presence::OfflineState);
        contact->getPresenceData()->setOnline(false);
        // Entered before addToList(), so that onContactAdded() takes a contact that came from the
        // server as known and does not add it to the roster again.
        m_Listed.insert(key, contact);
    }
    // From here to the reset below, name and group signals of the contact are ignored by
    // sendChange().
    m_ApplyingEntry = true;
    m_Known.insert(key, entry);
    // A push without a name keeps the one the user gave.
    if (!entry.name.isEmpty() || contact->getDisplayName().isEmpty()) {
        contact->setDisplayName(shownName(entry.name, key));
        contact->setName(shownName(entry.name, key));
    }
    // The reserved groups are the client's own: the server knows nothing of them.
    QList<int> ids = groupIdsOf(entry.groups);
    for (int reserved : {Contacts::IGroup::kMyContactsId, Contacts::IGroup::kFavoritesId})
        if (contact->getGroupIds().contains(reserved)) ids << reserved;
    // This replaces the whole list, which is why the reserved ids were carried over: a favorite in
    // group 5 whose entry now names only group 7 ends up in 7 and the favorites.
    contact->setGroupIds(ids);
    m_ApplyingEntry = false;
    if (!added) return;
    // Followed only now, with the server's values in place, so that filling them in is not taken
    // for the user's change.
    follow(*contact);
    OVRA_INFO << "Roster contact " << key << " listed";
    m_Contacts.addToList(contact);
    if (Contacts::ContactsModel* model = flatModel(m_Contacts)) model->addContactRow(contact);
    // A presence that arrived before the entry found no contact and was passed over, so it is
    // fetched now.
    onPresence(key);
    m_VCards.request(key, false);
    // A request of the same address is answered by the listing.
    if (QPointer<IContact> request = m_Requests.take(key)) {
        // The request has already left m_Requests, so an answer given from now on finds nothing
        // and sends nothing.
        m_Contacts.removePendingRequest(request);
        request->deleteLater();
    }
}

// Takes over a contact added locally and puts it on the roster. Contacts without an address stay
// local, and an address already listed is ignored, which also covers contacts that onEntry() has
// just made.
void RosterContacts::onContactAdded(IContact& contact) {
    const QString key = keyOf(contact.getJid());
    if (key.isEmpty() || m_Listed.contains(key)) return;
    // The roster keeps it from now on; its push finds this contact.
    if (!contact.getPresenceData()) contact.setPresenceData(new Presence::PresenceData(&contact));
    if (contact.getId() == 0) contact.setId(nextId());
    // Listed before the roster is told, so that the server's push updates this contact instead of
    // making a second one.
    m_Listed.insert(key, &contact);
    if (Contacts::ContactsModel* model = flatModel(m_Contacts)) model->addContactRow(&contact);
    OVRA_INFO << "Adding " << key << " to the roster";
    XmppService::RosterEntry added{key, contact.getDisplayName(), groupNamesOf(contact)};
    std::sort(added.groups.begin(), added.groups.end());
    // What is about to be sent counts as known, so a signal without a real change causes no update
    // after the add.
    m_Known.insert(key, added);
    m_Roster.add(key, added.name, added.groups);
    follow(contact);
    m_VCards.request(key, false);
}

void RosterContacts::onContactRemoved(IContact& contact) {
    const QString key = keyOf(contact.getJid());
    // The pointer is compared too: removing another contact with the same address must not take
    // the listed one off the roster.
    if (key.isEmpty() || m_Listed.value(key) != &contact) return;
    // Forgotten before the roster is told, so the removal the server reports back finds nothing to
    // do in onRemoved().
    m_Listed.remove(key);
    m_Known.remove(key);
    if (Contacts::ContactsModel* model = flatModel(m_Contacts)) model->removeRowOf(contact.getId());
    OVRA_INFO << "Removing " << key << " from the roster";
    m_Roster.remove(key);
}

// The server's side of a removal. The contact leaves the maps first, so onContactRemoved() no
// longer recognizes it and does not ask the roster to remove it once more.
void RosterContacts::onRemoved(const QString& jid) {
    const QPointer<IContact> contact = m_Listed.take(keyOf(jid));
    m_Known.remove(keyOf(jid));
    if (!contact) return;
    OVRA_INFO << "Roster contact " << keyOf(jid) << " removed";
    if (Contacts::ContactsModel* model = flatModel(m_Contacts)) model->removeRowOf(contact->getId());
    m_Contacts.removeContact(Contacts::ContactPtr(contact.data()));
    contact->deleteLater();
}

// Copies the roster's current presence to the contact; addresses not listed are ignored, as
// onEntry() calls this again when they are.
void RosterContacts::onPresence(const QString& jid) {
    IContact* contact = contactOf(jid);
    if (!contact || !contact->getPresenceData()) return;
    const XmppService::ContactPresence shown = m_Roster.presenceOf(jid);
    Presence::PresenceData* presence = contact->getPresenceData();
    // Everything but Offline counts as online, Unknown included.
    presence->setOnline(shown.availability != Availability::Offline);
    presence->setStatusText(shown.statusText);
    presence->setInternalPresence(SipSession::stateOf(shown.availability));
    presence->setInitialPresenceReceived(true);
}

// Shows a presence request as a temporary contact until the user answers it. A repeated request
// from the same address is ignored while the first is open. The contact is not put into m_Listed,
// so roster and presence changes do not touch it.
void RosterContacts::onRequest(const QString& jid) {
    const QString key = keyOf(jid);
    if (key.isEmpty() || m_Requests.contains(key)) return;
    OVRA_INFO << "Presence request of " << key;
    IContact* request = m_Contacts.createContact(-1);
    request->setParent(this);
    request->setTemporary(true);
    request->setJid(key);
    request->setDisplayName(shownName(QString(), key));
    request->setName(shownName(QString(), key));
    m_Requests.insert(key, request);
    auto answer = [this, key](bool accepted) {
        // Taking it out of the map makes the first answer the only one: a second click, or one
        // after the listing settled the request, finds nothing.
        const QPointer<IContact> answered = m_Requests.take(key);
        if (!answered) return;
        OVRA_INFO << "Presence request of " << key << (accepted ? " accepted" : " declined");
        if (accepted)
            m_Roster.accept(key);
        else
            m_Roster.decline(key);
        m_Contacts.removePendingRequest(answered);
        // Deleted later, since this runs inside a signal of the very contact.
        answered->deleteLater();
    };
    connect(request, &IContact::subscribeRequested, this, [answer] { answer(true); });
    connect(request, &IContact::unsubscribeRequested, this, [answer] { answer(false); });
    m_Contacts.addPendingRequest(request);
}

void RosterContacts::onVCard(const QString& jid, const QXmppVCardIq& vCard) {
    if (IContact* contact = contactOf(jid)) applyVCard(*contact, contact->getPresenceData(), vCard);
}

// Without an own contact there is nowhere to put names and phones, so only the photo is used, for
// the presence data.
void RosterContacts::onOwnVCard(const QXmppVCardIq& vCard) {
    const Contacts::ContactPtr own = m_Contacts.getOwnContact();
    if (own) applyVCard(*own, m_Contacts.getPresenceData(), vCard);
    else applyPhoto(m_Contacts.getPresenceData(), vCard, m_Connection.bareJid());
}

// Copies only the fields the vCard fills: an empty one leaves the contact's value standing, so a
// number deleted from the vCard remains here.
void RosterContacts::applyVCard(IContact& contact, Presence::PresenceData* presence, const QXmppVCardIq& vCard) {
    if (!vCard.firstName().isEmpty()) contact.setFirstNameText(vCard.firstName());
    if (!vCard.lastName().isEmpty()) contact.setSecondNameText(vCard.lastName());
    const QString work = phoneOf(vCard, QXmppVCardPhone::Work);
    const QString mobile = phoneOf(vCard, QXmppVCardPhone::Cell);
    const QString home = phoneOf(vCard, QXmppVCardPhone::Home);
    if (!work.isEmpty()) contact.setWorkPhone(work);
    if (!mobile.isEmpty()) contact.setMobilePhone(mobile);
    if (!home.isEmpty()) contact.setHomePhone(home);
    // The single address comes first; the list is consulted only without it, and then only its
    // first entry.
    if (!vCard.email().isEmpty()) contact.setProperty("email", vCard.email());
    else if (!vCard.emails().isEmpty()) contact.setProperty("email", vCard.emails().first().address());
    // The unit is preferred: organization plus unit Sales gives the department Sales, and without
    // a unit the organization's name stands in.
    if (!vCard.organization().organization().isEmpty())
        contact.setProperty("department", vCard.organization().unit().isEmpty()
                                              ? vCard.organization().organization()
                                              : vCard.organization().unit());
    if (!vCard.organization().title().isEmpty()) contact.setProperty("title", vCard.organization().title());
    // The user's own contact may have no address; the account's then names the photo.
    applyPhoto(presence, vCard, contact.getJid().isEmpty() ? m_Connection.bareJid() : contact.getJid());
}

// A vCard without a photo, or with one that is turned down, leaves the present avatar unchanged.
void RosterContacts::applyPhoto(Presence::PresenceData* presence, const QXmppVCardIq& vCard, const QString& jid) {
    const QByteArray photo = vCard.photo();
    if (photo.isEmpty() || !presence) return;
    QImage image;
    // The size is tested first, so an oversized photo is never decoded. The limit is 1048576
    // bytes, and a photo of exactly that size still passes.
    if (photo.size() > kMaxPhotoBytes || !image.loadFromData(photo)) {
        OVRA_WARN << "The photo in the vCard of " << jid << " is not an image we show";
        return;
    }
    presence->setAvatarImage(image);
    presence->setAvatarId(keyOf(jid));
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
