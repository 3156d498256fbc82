/*
 * Keeps one menu entry per row of a participants model. m_Stores holds an owner object for each
 * row in row order, and two hashes lead from that object to its entry and its actions handler. New
 * rows pass through placeRows to addItem or addPlaceholder, and both end in insertEntry, which
 * fills all three containers. Deleting the owner object empties them again through
 * onStoreDestroyed, whoever deletes it. A reset reuses entries by participant id and then trims
 * what is left over.
 */
#include "ui/pc/Utils/Menu/comms_participants_handler.h"

#include <QAbstractItemModel>

#include <algorithm>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/application_config.h"
#include "ui/pc/Utils/Menu/contact_actions_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/comms_participants_handler")

namespace Utils {

using Corlen::Data::CommsSessionParticipant;

namespace {
// The core's participants model gives each row's participant under this role.
constexpr int kParticipantRole = Qt::UserRole + 65;
constexpr int kNameLimit = 60;
// Dynamic property that carries the participant's id on an entry. moveItemWithId searches by it.
const char kParticipantId[] = "participantId";
}  // namespace

CommsParticipantsHandler::CommsParticipantsHandler(
    Menu::MenuModel* menu, QAbstractItemModel* participants,
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Providers::Factory* factory, Actions::ParticipantMenuActions* actions,
    Corlen::Controllers::CommunicationSession* session, QObject* parent)
    : QObject(parent),
      m_Layout(MenuBar::WindowContext::ECommsWindow, MenuBar::MenuId::ECommsParticipant,
               MenuBar::Context::EInvalid),
      m_Menu(menu),
      m_ParticipantsModel(participants),
      m_Contacts(contacts),
      m_ProvidersFactory(factory),
      m_ParticipantMenuActions(actions),
      m_Session(session) {
    // addItem fills each entry from this single sub-item. With another count the set-up stops
    // here, before any signal is connected.
    OVRA_ASSERT_RETURN(m_Layout.getSubItems().count() == 1);
    MenuBarLayoutFilter::filter(Menu::applicationConfig(), m_Layout);
    OVRA_CHECK(m_Session);
    if (!m_ParticipantsModel || !m_Menu) return;
    PONDREL_CONNECT_CHECK(4, connect(participants, SIGNAL(rowsInserted(QModelIndex, int, int)),
                                     this, SLOT(onRowsInserted(QModelIndex, int, int))));
    // Sent before the model drops the rows, so the entries leave while their rows still exist;
    // start and end are then also the positions in m_Stores.
    PONDREL_CONNECT_CHECK(4, connect(participants,
                                     SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), this,
                                     SLOT(onRowsRemoved(QModelIndex, int, int))));
    PONDREL_CONNECT_CHECK(4, connect(participants, SIGNAL(modelReset()), this,
                                     SLOT(onModelReset())));
    // A layout change does not say which row went where, so it is worked out again by id, as after
    // a reset.
    PONDREL_CONNECT_CHECK(4, connect(participants, SIGNAL(layoutChanged()), this,
                                     SLOT(onModelReset())));
    // Rows present already get their entries now: three rows give the range 0 to 2, and an empty
    // model gives 0 to -1, for which the loop does not run.
    onRowsInserted(QModelIndex(), 0, participants->rowCount() - 1);
}

// Placeholders made without a participant are children of this object. QObject drops its
// connections before it deletes its children, so their destroyed signals do not reach
// onStoreDestroyed any more.
CommsParticipantsHandler::~CommsParticipantsHandler() = default;

// Goes by way of the entry, since a position among the participants need not equal the row in the
// menu: were two other items ahead of them, position 0 would give menu row 2.
int CommsParticipantsHandler::toMenuModelIndex(int position) const {
    if (!m_Menu || position < 0 || position >= m_Stores.size()) return -1;
    return m_Menu->indexOf(m_StoreToMenu.value(m_Stores.at(position)));
}

// A new row is an entry of its own, also for a participant already listed
// (one who joins again before the old row goes): rows and entries stay one
// to one, and the old entry goes with its row.
void CommsParticipantsHandler::onRowsInserted(const QModelIndex&, int start, int end) {
    placeRows(start, end, false);
}

// Entries of rows before this one are in place already; an entry of the id
// that lies at or after the row moves there.
void CommsParticipantsHandler::placeRows(int start, int end, bool reuseEntries) {
    if (!m_ParticipantsModel) return;
    for (int row = start; row <= end; ++row) {
        auto* participant = qobject_cast<CommsSessionParticipant*>(
            m_ParticipantsModel->index(row, 0).data(kParticipantRole).value<QObject*>());
        if (!participant) {
            OVRA_ASSERT_GUARD_LINE(participant, "failed. Continuing/breaking with failed assertion");
            addPlaceholder(nullptr, row);
            continue;
        }
        // With reuseEntries false the search is skipped and a new entry is made in any case.
        if (!reuseEntries || !moveItemWithId(participant->getId(), row)) addItem(participant, row);
    }
}

// Looking only from the row onwards keeps entries that are settled for earlier rows from being
// taken twice. If the model lists id 5 on rows 0 and 1 and there is one entry for it, row 0 keeps
// that entry and row 1 finds none, so the caller adds another.
bool CommsParticipantsHandler::moveItemWithId(int participantId, int row) {
    for (int position = std::max(row, 0); position < m_Stores.size(); ++position) {
        Menu::MenuItem* menuItem = m_StoreToMenu.value(m_Stores.at(position));
        OVRA_ASSERT_CONTINUE(menuItem);
        const QVariant id = menuItem->property(kParticipantId);
        // A placeholder without a participant has no id. Its invalid value would convert to 0, so
        // validity is tested before the comparison.
        if (!id.isValid() || id.toInt() != participantId) continue;
        // Searched from the row on, so the target lies among the entries.
        const int toIndex = std::max(row, 0);
        if (toIndex == position) return true;
        // Worked out before m_Stores changes: the entry that now holds the target position tells
        // the menu row to move to.
        const int menuRow = toMenuModelIndex(toIndex);
        OVRA_INFO << "move from: " << position << " to: " << toIndex << " / " << menuRow;
        if (m_Menu) m_Menu->moveItem(menuItem, menuRow);
        // The hashes are keyed by the store and not by position, so only the list has to follow
        // the move.
        m_Stores.move(position, toIndex);
        return true;
    }
    return false;
}

void CommsParticipantsHandler::addItem(CommsSessionParticipant* participant, int row) {
    OVRA_ASSERT_RETURN(m_Menu);
    Corlen::Contacts::IContact* contact = participant->getContact();
    if (!contact) {
        OVRA_ASSERT_GUARD_LINE(contact, "failed. Returning from failed assertion");
        addPlaceholder(participant, row);
        return;
    }
    Corlen::Actions::Provider* provider =
        m_ProvidersFactory ? m_ProvidersFactory->createActionsProvider(participant, true) : nullptr;
    // The provider is made for the participant, but its actions work on the contact.
    if (provider) provider->setActionSource(contact);
    auto* store = new MenuActionStore(provider, m_ParticipantMenuActions, m_Session, participant);
    // Connected before the store enters the containers, so from then on its end is noticed whether
    // removePosition deletes it or it goes with its participant.
    PONDREL_CONNECT_CHECK(3, connect(store, SIGNAL(destroyed(QObject*)), this,
                                     SLOT(onStoreDestroyed(QObject*))));
    // The handler keeps a reference to the store, so it is made the store's child and cannot
    // outlast it for long.
    auto* handler = new ContactActionsHandler(*store, m_Layout, m_Contacts, m_ProvidersFactory,
                                              contact, store);
    Menu::MenuItem* entry = m_Menu->createItem(QString());
    entry->setProperty(kParticipantId, participant->getId());
    // A contact whose id is 0 gets an entry that is neither filled nor shown, yet still takes up
    // its row.
    if (contact->getId() != 0) {
        // Filled first, because the handler's pass below asks the store for the entries it is to
        // set up.
        store->populateMenu(entry, m_Layout.getSubItems().first());
        // A protected slot of the handler: reached through its meta-object.
        QMetaObject::invokeMethod(handler, "setUpMenuItems", Q_ARG(bool, true));
        setTextAndVisibility(entry, participant);
    } else {
        entry->getAggregator()->setVisible(false, handler);
    }
    insertEntry(store, entry, handler, row, contact->getDisplayName());
}

void CommsParticipantsHandler::addPlaceholder(CommsSessionParticipant* participant, int row) {
    if (!m_Menu) return;
    // Dies with its participant, as a store does; without one it lives until
    // its row goes.
    auto* placeholder = new QObject(participant ? static_cast<QObject*>(participant) : this);
    PONDREL_CONNECT_CHECK(3, connect(placeholder, SIGNAL(destroyed(QObject*)), this,
                                     SLOT(onStoreDestroyed(QObject*))));
    Menu::MenuItem* entry = m_Menu->createItem(QString());
    if (participant) entry->setProperty(kParticipantId, participant->getId());
    entry->getAggregator()->setVisible(false, placeholder);
    // The null handler is recorded as well, since onStoreDestroyed expects to remove one record
    // from each container.
    insertEntry(placeholder, entry, nullptr, row, QString());
}

void CommsParticipantsHandler::insertEntry(QObject* store, Menu::MenuItem* entry,
                                           ContactActionsHandler* handler, int row,
                                           const QString& name) {
    // Read before the insertion, while the position still belongs to the entry that will be pushed
    // down. With three stores, row 1 gives the menu row of the second entry, and row 3 has no
    // entry to go before, so -1 puts the new one at the end.
    const int menuRow = row < m_Stores.size() ? toMenuModelIndex(row) : -1;
    OVRA_INFO << "index: " << row << " / " << menuRow << " name: " << name;
    m_StoreToMenu.insert(store, entry);
    m_Menu->addMenuItem(entry, menuRow);
    m_Stores.insert(row, store);
    m_Handlers.insert(store, handler);
}

void CommsParticipantsHandler::setTextAndVisibility(Menu::MenuItem* item,
                                                    CommsSessionParticipant* participant) const {
    Corlen::Contacts::IContact* contact = participant->getContact();
    OVRA_ASSERT_RETURN(contact);
    // Held weakly, so running the function after the contact has gone leaves the text as it is.
    QPointer<Corlen::Contacts::IContact> named = contact;
    Functor::connectAndExec(
        [item, named] {
            if (named)
                item->setText(MenuBarHandler::limitTextLength(named->getDisplayName(), kNameLimit, 0));
        },
        item, contact, SIGNAL(nameChanged()));
    OVRA_ASSERT_RETURN(m_Session);
    auto* isGroup = new Corlen::Utils::PropertyNotifier(m_Session, "isGroup", QMetaType::Bool, item);
    AggregationEnabler* enabler = item->getAggregator();
    PONDREL_CONNECT_CHECK(4, connect(isGroup, SIGNAL(changed(bool)), enabler,
                                     SLOT(setVisible(bool))));
    // The signal covers later changes of the property; its present value is applied here, under
    // the same notifier.
    enabler->setVisible(isGroup->getAsBool(), isGroup);
}

void CommsParticipantsHandler::removePosition(int position) {
    // A position outside the list gives null, and the method then returns without touching the
    // menu.
    QObject* store = position >= 0 && position < m_Stores.size() ? m_Stores.at(position) : nullptr;
    OVRA_ASSERT_RETURN(store);
    // The entry has to be looked up before the store is deleted, because the deletion also removes
    // the pair from m_StoreToMenu.
    if (Menu::MenuItem* entry = m_StoreToMenu.value(store))
        if (m_Menu) m_Menu->removeMenuItem(entry);
    // Re-enters onStoreDestroyed at once, which drops the position.
    delete store;
}

void CommsParticipantsHandler::onRowsRemoved(const QModelIndex&, int start, int end) {
    // Runs backwards because each removal shifts the later positions down. To remove 1 to 2 of
    // four, it takes 2 and then 1; going forwards, taking 1 would move the old 2 into its place,
    // and the next step would remove the old 3.
    for (int position = end; position >= start; --position) {
        OVRA_INFO << "index: " << position;
        QObject* store =
            position >= 0 && position < m_Stores.size() ? m_Stores.at(position) : nullptr;
        OVRA_ASSERT_CONTINUE(store);
        removePosition(position);
    }
}

void CommsParticipantsHandler::onModelReset() {
    if (!m_ParticipantsModel) return;
    const int rows = m_ParticipantsModel->rowCount();
    // Entries for ids 7, 8, 9 and a model that now reads 9, 7 go like this: row 0 brings 9 to the
    // front, giving 9, 7, 8; row 1 finds 7 in place; the loop below then removes 8 from the end.
    placeRows(0, rows - 1, true);
    while (m_Stores.size() > rows) removePosition(m_Stores.size() - 1);
}

// The object is being destroyed and is no more than a QObject by now, so its pointer serves only
// as a key.
void CommsParticipantsHandler::onStoreDestroyed(QObject* storeObject) {
    QObject* store = storeObject ? storeObject : sender();
    if (!store) {
        OVRA_CHECK(store);
        return;
    }
    // The removals happen inside the checks, so the macro must evaluate its argument in every
    // build. Each container is expected to hold the store exactly once.
    OVRA_CHECK(m_Stores.removeAll(store) == 1);
    OVRA_CHECK(m_StoreToMenu.remove(store) == 1);
    OVRA_CHECK(m_Handlers.remove(store) == 1);
}

}  // namespace Utils
