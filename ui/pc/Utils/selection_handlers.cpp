#include "ui/pc/Utils/selection_handlers.h"

#include <QItemSelectionModel>
#include <QStringList>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"

OVRA_LOG_SOURCE("ui/pc/Utils/selection_handlers")

namespace Utils {
namespace {

using Proxy = Corlen::Models::SelectionHandler;
using Groups = Corlen::Models::Groups;
using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;

constexpr int kActiveCallState = 3;

// Contact ids joined by ",".
QString joinIds(const QList<const IContact*>& contacts) {
    QStringList ids;
    for (const IContact* contact : contacts) ids << QString::number(contact->getId());
    return ids.join(QLatin1Char(','));
}

template <typename T>
QList<T*> objectsOf(const QList<QObject*>& objects) {
    QList<T*> result;
    for (QObject* object : objects)
        if (T* typed = qobject_cast<T*>(object)) result << typed;
    return result;
}

}  // namespace

ContactSelectionHandler::ContactSelectionHandler(
    QAbstractItemModel* model, QItemSelectionModel* selectionModel,
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts, QObject* parent)
    : SelectionHandlerBase(model, selectionModel, parent), m_Contacts(contacts) {}

QString ContactSelectionHandler::selectionAsString() {
    if (!m_Contacts) return QString();
    QList<const IContact*> own;
    for (IContact* selected : objectsOf<IContact>(selection()))
        if (const IContact* contact = m_Contacts->getContact(selected, 0)) own << contact;
    return joinIds(own);
}

int ContactSelectionHandler::itemRole() const { return Proxy::ContactRole; }

bool ContactSelectionHandler::isSelectableIndex(const QModelIndex& index) const {
    return itemTypeOf(index) == Groups::ContactItem;
}

QList<IContact*> ContactSelectionHandler::selectionOmitsSearchResults() const {
    QList<IContact*> contacts;
    for (IContact* contact : objectsOf<IContact>(selection()))
        if (!contact->isSearchResult()) contacts << contact;
    return contacts;
}

QObject* ContactSelectionHandler::contact(int index) const {
    return qobject_cast<IContact*>(objectOfType(index, Groups::ContactItem));
}

QString BlfSelectionHandler::selectionAsString() {
    QList<const IContact*> contacts;
    for (const IContact* contact : objectsOf<IContact>(selection())) contacts << contact;
    return joinIds(contacts);
}

int BlfSelectionHandler::itemRole() const { return Proxy::ContactRole; }

bool BlfSelectionHandler::isSelectableIndex(const QModelIndex& index) const {
    return itemTypeOf(index) == Groups::ContactItem;
}

// A contact in two selected sessions is named twice.
QString ActiveSelectionHandler::selectionAsString() {
    QList<const IContact*> contacts;
    for (const CommunicationSession* session : objectsOf<CommunicationSession>(selection()))
        if (const IContact* contact = session->getContact()) contacts << contact;
    return joinIds(contacts);
}

int ActiveSelectionHandler::itemRole() const { return Proxy::CommsSessionRole; }

bool ActiveSelectionHandler::isSelectableIndex(const QModelIndex& index) const {
    return itemTypeOf(index) == Groups::ActiveCommunicationItem;
}

QList<QObject*> ActiveSelectionHandler::selectionAsContacts() const {
    QList<QObject*> contacts;
    for (const CommunicationSession* session : objectsOf<CommunicationSession>(selection())) {
        IContact* contact = session->getContact();
        if (contact && !contacts.contains(contact)) contacts << contact;
    }
    return contacts;
}

QObject* ActiveSelectionHandler::commsSession(int index) const {
    return qobject_cast<CommunicationSession*>(
        objectOfType(index, Groups::ActiveCommunicationItem));
}

void ActiveSelectionHandler::activeSelectionSessionLookup() {
    OVRA_INFO << "";
    const QModelIndex first = model()->index(0, 0);
    if (!first.isValid()) return;
    const auto* session =
        qobject_cast<CommunicationSession*>(first.data(itemRole()).value<QObject*>());
    if (!session || !session->callActive() || !session->getCall() ||
        session->getCall()->getCallState() != kActiveCallState)
        return;
    OVRA_INFO << "Found comm session to be selected!";
    select(QItemSelection(first, first), false);
}

QString ParticipantSelectionHandler::selectionAsString() { return QString(); }

int ParticipantSelectionHandler::itemRole() const { return Proxy::ParticipantRole; }

bool ParticipantSelectionHandler::isSelectableIndex(const QModelIndex& index) const {
    return itemTypeOf(index) == Groups::ParticipantItem;
}

QList<QObject*> ParticipantSelectionHandler::selectionAsParticipantsList() const {
    return selection();
}

QString TimelineSelectionHandler::selectionAsString() { return QString(); }

int TimelineSelectionHandler::itemRole() const { return Proxy::TimelineEntryRole; }

bool TimelineSelectionHandler::isSelectableIndex(const QModelIndex& index) const {
    return itemTypeOf(index) == Groups::TimelineEntryItem;
}

bool TimelineSelectionHandler::selectionHasAnyMissedEntries() const {
    for (const Corlen::Models::TimelineEntry* entry :
         objectsOf<Corlen::Models::TimelineEntry>(selection()))
        if (entry->hasNewComms()) return true;
    return false;
}

}  // namespace Utils
