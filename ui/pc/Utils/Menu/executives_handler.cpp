#include "ui/pc/Utils/Menu/executives_handler.h"

#include <QAbstractItemModel>
#include <QEvent>

#include "ovra/core/assert.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/utils/property_notifier.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_item_bindings.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/executives_handler")

namespace Utils {

using Corlen::Contacts::IContact;
using Menu::MenuItem;

namespace {

// The core's role of the executive contact in the executives model.
constexpr int kExecutiveContactRole = Qt::UserRole + 64;

}  // namespace

// ---- Base -------------------------------------------------------------------

ExecutiveHandlerBase::ExecutiveHandlerBase(const MenuActionStore& store,
                                           const QAbstractItemModel* model, Menu::MenuModel* menu,
                                           QObject* parent)
    : QObject(parent), m_ActionStore(store), m_Model(model), m_Menu(menu) {
    OVRA_ASSERT_RETURN(model);
    OVRA_ASSERT_RETURN(menu);
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(rowsInserted(const QModelIndex&, int, int)), this,
                                     SLOT(onRowsInserted(const QModelIndex&, int, int))));
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(rowsAboutToBeRemoved(const QModelIndex&, int, int)),
                                     this, SLOT(onRowsRemoved(const QModelIndex&, int, int))));
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(modelReset()), this, SLOT(onModelReset())));
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(layoutChanged()), this, SLOT(onModelReset())));
    // By then the derived section is complete and makes the entries.
    QMetaObject::invokeMethod(this, "onModelReset", Qt::QueuedConnection);
}

MenuItem* ExecutiveHandlerBase::getMenuItem(const IContact* contact) const {
    for (const ObjectMenuItemPair& pair : m_ObjectMenuItemList)
        if (pair.first == contact) return pair.second;
    return nullptr;
}

QList<MenuItem*> ExecutiveHandlerBase::getMenuItems() const {
    QList<MenuItem*> items;
    for (const ObjectMenuItemPair& pair : m_ObjectMenuItemList)
        if (pair.second) items << pair.second.data();
    return items;
}

const IContact* ExecutiveHandlerBase::contactAt(int row) const {
    return qobject_cast<const IContact*>(
        m_Model->index(row, 0).data(kExecutiveContactRole).value<QObject*>());
}

void ExecutiveHandlerBase::onRowsInserted(const QModelIndex&, int start, int end) {
    for (int row = start; row <= end; ++row) {
        const IContact* contact = contactAt(row);
        MenuItem* entry = createMenuItem(contact, row);
        if (!entry) continue;
        Menu::followText(entry, contact, "name");
        OVRA_DEBUG << "Adding ( " << entry << ") text: " << entry->getText();
        m_ObjectMenuItemList.insert(qMin(row, m_ObjectMenuItemList.size()),
                                    ObjectMenuItemPair(contact, entry));
    }
    modelUpdated();
}

// Runs while the rows are still in the model, so their contacts can be read.
void ExecutiveHandlerBase::onRowsRemoved(const QModelIndex&, int start, int end) {
    QList<QPointer<MenuItem>> removed;
    for (int row = start; row <= end; ++row) {
        const IContact* contact = contactAt(row);
        OVRA_CHECK(contact);
        const ObjectMenuItemPair objMiPair = m_ObjectMenuItemList.value(row);
        OVRA_CHECK(objMiPair.first == contact);
        if (contact) disconnect(contact, nullptr, this, nullptr);
        removed << objMiPair.second;
    }
    for (int row = qMin(end, m_ObjectMenuItemList.size() - 1); row >= start; --row)
        m_ObjectMenuItemList.removeAt(row);
    for (const QPointer<MenuItem>& menuItem : removed) {
        OVRA_ASSERT_CONTINUE(menuItem);
        OVRA_DEBUG << "Removing ( " << menuItem.data() << ") text: " << menuItem->getText();
        m_Menu->removeMenuItem(menuItem.data());
    }
    modelUpdated();
}

// The contacts' connections go with their entries, so a contact that comes
// back with the new rows is connected once.
void ExecutiveHandlerBase::onModelReset() {
    OVRA_INFO << m_ObjectMenuItemList.size();
    for (const ObjectMenuItemPair& pair : qAsConst(m_ObjectMenuItemList)) {
        if (pair.first) disconnect(pair.first, nullptr, this, nullptr);
        if (pair.second) m_Menu->removeMenuItem(pair.second.data());
    }
    m_ObjectMenuItemList.clear();
    onRowsInserted(QModelIndex(), 0, m_Model ? m_Model->rowCount() - 1 : -1);
}

// ---- Call as ----------------------------------------------------------------

ExecutiveHandler::ExecutiveHandler(const MenuActionStore& store, const QAbstractItemModel* model,
                                   const Corlen::Utils::PropertyNotifier* execContactNotifier,
                                   Menu::MenuModel* menu, QObject* parent)
    : ExecutiveHandlerBase(store, model, menu, parent), m_ExecContactNotifier(execContactNotifier) {
    OVRA_INFO << this;
    OVRA_ASSERT_RETURN(execContactNotifier);
    PONDREL_CONNECT_CHECK(3, connect(execContactNotifier, SIGNAL(changed(QObject*)), this,
                                     SLOT(onExecutiveContactChanged(QObject*))));
    OVRA_ASSERT_RETURN(menu);
    OVRA_CHECK(menu->indexOf(getActionStore().getMenuItem(MenuBar::TextId::ECallAs)) == 0);
    OVRA_CHECK(menu->rowCount() == 1);
    setExecutiveLabelText();
}

ExecutiveHandler::~ExecutiveHandler() { OVRA_INFO << this; }

void ExecutiveHandler::setExecutiveLabelText() {
    MenuItem* label = getActionStore().getMenuItem(MenuBar::TextId::ECallAs);
    OVRA_ASSERT_RETURN(label);
    label->setText(tr("Call As:"));
}

bool ExecutiveHandler::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setExecutiveLabelText();
    return ExecutiveHandlerBase::event(event);
}

MenuItem* ExecutiveHandler::createMenuItem(const IContact* contact, int row) {
    OVRA_ASSERT_RETURN_VALUE(contact, nullptr);
    PONDREL_CONNECT_CHECK(3, connect(contact, SIGNAL(idChanged()), this, SLOT(onContactIdChanged())));
    Menu::MenuModel* menu = getMenu();
    OVRA_ASSERT_RETURN_VALUE(menu, nullptr);
    MenuItem* entry = menu->createItem(QString());
    entry->setIsCheckable(true);
    entry->setData(contact->getId());
    // Below the "Call As:" label.
    menu->addMenuItem(entry, row + 1);
    return entry;
}

void ExecutiveHandler::onModelReset() {
    ExecutiveHandlerBase::onModelReset();
    onExecutiveContactChanged(m_ExecContactNotifier ? m_ExecContactNotifier->getAsObject() : nullptr);
}

void ExecutiveHandler::onExecutiveContactChanged(QObject* contact) {
    for (const ObjectMenuItemPair& pair : getObjectMenuItemList())
        if (pair.second) pair.second->setIsChecked(pair.first && pair.first == contact);
}

void ExecutiveHandler::onContactIdChanged() {
    const auto* contact = qobject_cast<const IContact*>(sender());
    OVRA_ASSERT_RETURN(contact);
    OVRA_DEBUG << "Contact ID updated: " << contact->getId();
    MenuItem* menuItem = getMenuItem(contact);
    OVRA_ASSERT_RETURN(menuItem);
    menuItem->setData(contact->getId());
}

// A single executive needs no choice.
void ExecutiveHandler::modelUpdated() {
    MenuItem* submenu = getActionStore().getMenuItem(MenuBar::MenuId::EExecutiveAssistant);
    AggregationEnabler* aggregator = submenu ? submenu->getAggregator() : nullptr;
    OVRA_ASSERT_RETURN(aggregator);
    aggregator->setVisible(getObjectMenuItemList().size() > 1, this);
}

// ---- Transfer to ------------------------------------------------------------

ExecutiveTransferHandler::ExecutiveTransferHandler(
    const MenuActionStore& store, const QAbstractItemModel* model,
    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Corlen::Controllers::CommunicationSession* session, Menu::MenuModel* menu,
    QObject* parent)
    : ExecutiveHandlerBase(store, model, menu, parent), m_Session(session), m_Contacts(contacts) {
    OVRA_INFO << this;
    OVRA_ASSERT_RETURN(!m_Contacts.isNull());
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(callChanged()), this, SLOT(modelUpdated())));
}

ExecutiveTransferHandler::~ExecutiveTransferHandler() { OVRA_INFO << this; }

MenuItem* ExecutiveTransferHandler::createMenuItem(const IContact* contact, int row) {
    OVRA_ASSERT_RETURN_VALUE(contact, nullptr);
    Menu::MenuModel* menu = getMenu();
    OVRA_ASSERT_RETURN_VALUE(menu, nullptr);
    MenuItem* entry = menu->createItem(QString());
    // A contact without an id cannot take a call.
    if (contact->getId() == 0) entry->getAggregator()->setVisible(false, this);

    const QPointer<const Corlen::Controllers::CommunicationSession> session = m_Session;
    const QPointer<const IContact> executive = contact;
    auto* functor = new Functor(
        [session, executive] {
            if (session && executive)
                const_cast<Corlen::Controllers::CommunicationSession*>(session.data())
                    ->transferCall(executive->getCallUri());
        },
        entry);
    PONDREL_CONNECT_CHECK(4, connect(entry, SIGNAL(triggered()), functor, SLOT(exec())));

    // Before the entry now at that position, else after the one before it;
    // the first entry goes after the layout's separator.
    const QList<ObjectMenuItemPair>& entries = getObjectMenuItemList();
    int index = -1;
    if (row < entries.size() && entries.at(row).second) {
        index = menu->indexOf(entries.at(row).second.data());
    } else if (row > 0 && row - 1 < entries.size() && entries.at(row - 1).second) {
        index = menu->indexOf(entries.at(row - 1).second.data()) + 1;
    } else {
        const int separator =
            menu->indexOf(MenuBar::ItemType::ESeparator, MenuBarLayout::Item::kNoId, 0);
        if (separator >= 0) index = separator + 1;
    }
    menu->addMenuItem(entry, index);
    return entry;
}

void ExecutiveTransferHandler::modelUpdated() {
    OVRA_ASSERT_RETURN(m_Session);
    const Corlen::MediaEngine::CallBasePtr* call = m_Session->getCall();
    const bool executiveCall = call && call->isExecutiveCall();
    const bool shown = !getObjectMenuItemList().isEmpty() && executiveCall;
    QList<MenuItem*> items = getMenuItems();
    items << getActionStore().getMenuItem(MenuBar::ActionId::ETransferToExecutive);
    for (MenuItem* menuItem : items) {
        OVRA_ASSERT_CONTINUE(menuItem);
        menuItem->getAggregator()->setVisible(shown, m_Session);
    }

    OVRA_ASSERT_RETURN(!m_Contacts.isNull());
    // The call's own executive is offered by the entry above the section.
    const QObject* callsExecutive =
        executiveCall ? m_Contacts->getContactByAddress(UTQS(call->getExecutiveUri(), false)).data()
                      : nullptr;
    for (const ObjectMenuItemPair& objMiPair : getObjectMenuItemList()) {
        OVRA_ASSERT_CONTINUE(objMiPair.second);
        objMiPair.second->getAggregator()->setVisible(objMiPair.first != callsExecutive,
                                                      objMiPair.first);
    }
}

}  // namespace Utils
