/*
 * Binds, shows and enables the entries of a contact menu for the current action source, and
 * refills the menus that add contacts to groups or remove them. Changes of source, actions, groups
 * or language lead to setUpMenuItems, which collects the contacts behind the source and then walks
 * the layout, binding entries through bindActionItem and connectMenuItem. m_Contacts is carried
 * over from a full pass to the group-only passes that follow it. SelectionActionsHandler takes its
 * source from the window it is told of, and sums up the selection as a text.
 */
#include "ui/pc/Utils/Menu/contact_actions_handler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/contact_actions_handler")

using Corlen::Actions::Action;
using Corlen::Actions::Source;
using Corlen::Contacts::IContact;

namespace Utils {

namespace {

// Property in which a menu model remembers the QMenu made for it, so that later passes use the
// same one again.
const char kMenuProperty[] = "QMenu";
// Property with the index of the sub-action an entry stands for; the entries of a submenu all
// trigger the same action, so this is what tells them apart.
const char kSubMenuActionProperty[] = "SUBMENU_ACTION";

// Used for tracing; a null source leaves an empty name between the commas.
QString sourcesAsString(const QList<Source*>& sources) {
    QStringList names;
    for (const Source* source : sources)
        names << (source ? QString::fromLatin1(source->metaObject()->className()) : QString());
    return names.join(QLatin1Char(','));
}

}  // namespace

// A provider found in the store is shared, and then only its source's signal is followed. Without
// one the handler makes its own and takes the source from the menu handler. m_OwnActionsProvider
// is set in the second case alone, and onSourceChanged returns early without it.
ContactActionsHandler::ContactActionsHandler(const MenuActionStore& store,
                                             const MenuBarLayout& layout, QObject* parent)
    : QObject(parent),
      m_Store(store),
      m_Layout(layout),
      m_ContactsManager(store.getContactsManager()),
      m_ProvidersFactory(store.getProvidersFactory()) {
    OVRA_CHECK(!m_ContactsManager.isNull());
    OVRA_CHECK(m_ProvidersFactory);

    if (Corlen::Actions::Provider* provider = store.getActionsProvider()) {
        m_ActionsProvider = provider;
        if (Source* source = provider->getActionSource())
            connect(source, &Source::actionsChanged, this, &ContactActionsHandler::onActionsChanged);
        scheduleSetUp();
    } else {
        OVRA_ASSERT_RETURN(m_ProvidersFactory);
        m_OwnActionsProvider = m_ProvidersFactory->createActionsProvider(this, true);
        m_ActionsProvider = m_OwnActionsProvider;
        // A contact that has just been added can change what getContact returns, on which the
        // entry for adding a contact depends in bindActionItem.
        if (!m_ContactsManager.isNull())
            connect(m_ContactsManager.data(),
                    SIGNAL(contactAdded(Corlen::Contacts::IContact&,
                                        const Corlen::Contacts::Sources::ISource*)),
                    this, SLOT(onActionsChanged()));
        MenuHandler* menuHandler = store.getMenuHandler();
        OVRA_ASSERT_RETURN(menuHandler);
        onSourceChanged(menuHandler->getContactsSource());
    }
    if (m_ActionsProvider) OVRA_CHECK(m_ActionsProvider->getActionSource());
    subscribeToLanguageChange(parent);
}

// Unlike the other constructor, this one takes contacts, factory and source from the caller and
// always works with a provider of its own. The store is kept by reference and has to live as long
// as the handler.
ContactActionsHandler::ContactActionsHandler(
    const MenuActionStore& store, const MenuBarLayout& layout,
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Providers::Factory* factory, QObject* source, QObject* parent)
    : QObject(parent),
      m_Store(store),
      m_Layout(layout),
      m_ContactsManager(contacts),
      m_ProvidersFactory(factory) {
    OVRA_CHECK(m_ProvidersFactory);
    if (m_ProvidersFactory) {
        m_OwnActionsProvider = m_ProvidersFactory->createActionsProvider(this, true);
        m_ActionsProvider = m_OwnActionsProvider;
    }
    OVRA_CHECK(m_ActionsProvider);
    const Corlen::Contacts::Contacts* contactsMgr = m_ContactsManager.data();
    OVRA_CHECK(contactsMgr);
    if (contactsMgr) {
        using Corlen::Contacts::Contacts;
        using Corlen::Contacts::GroupPtr;
        // Changes to the groups leave the source alone, so these signals ask only for the group
        // menus to be filled again.
        connect(contactsMgr, qOverload<GroupPtr>(&Contacts::groupAdded), this,
                &ContactActionsHandler::onGroupsModified);
        connect(contactsMgr, qOverload<GroupPtr>(&Contacts::groupRemoved), this,
                &ContactActionsHandler::onGroupsModified);
        connect(contactsMgr, &Contacts::groupModified, this,
                &ContactActionsHandler::onGroupsModified);
        connect(contactsMgr, &Contacts::readOnlyChanged, this,
                &ContactActionsHandler::onGroupsModified);
    }
    if (m_ActionsProvider) {
        // The provider is itself an item model. Its rows are watched in addition to the source's
        // actionsChanged, which onSourceChanged connects.
        connect(m_ActionsProvider.data(), &QAbstractItemModel::rowsInserted, this,
                &ContactActionsHandler::onActionsChanged);
        connect(m_ActionsProvider.data(), &QAbstractItemModel::rowsRemoved, this,
                &ContactActionsHandler::onActionsChanged);
        // A provider may also renew all its rows at once.
        connect(m_ActionsProvider.data(), &QAbstractItemModel::modelReset, this,
                &ContactActionsHandler::onActionsChanged);
    }
    // Has to come after the provider is made, since onSourceChanged stores the source there.
    onSourceChanged(source);
    subscribeToLanguageChange(parent);
}

ContactActionsHandler::~ContactActionsHandler() = default;

void ContactActionsHandler::subscribeToLanguageChange(QObject* parent) {
    // Widgets are told by Qt itself.
    if (!qobject_cast<QWidget*>(parent)) QObjectLanguageChange::Subscribe(this);
}

// The zero timer runs the pass from the event loop, when the object is fully built, including the
// part of a derived class. As the timer is tied to this object, nothing is called if the object is
// gone by then.
void ContactActionsHandler::scheduleSetUp() {
    QTimer::singleShot(0, this, &ContactActionsHandler::onActionsChanged);
}

void ContactActionsHandler::onSourceChanged(QObject* source) {
    OVRA_ASSERT_RETURN(m_OwnActionsProvider);
    Source* current = m_OwnActionsProvider->getActionSource();
    // The same source again needs no work. A null source does not stop here, so it can clear the
    // current one.
    if (source && source == current) return;
    // Otherwise the former source would go on causing passes for a menu that no longer shows it.
    if (current) disconnect(current, &Source::actionsChanged, this,
                            &ContactActionsHandler::onActionsChanged);

    // An object that is not a Source becomes null here. The check below reports that, and the
    // handler goes on as if no source had been given.
    Source* actionSource = qobject_cast<Source*>(source);
    QObject* sourceObject = source;
    source = actionSource;
    OVRA_CHECK(source == sourceObject);

    OVRA_ASSERT_RETURN(!m_ContactsManager.isNull());
    if (actionSource && actionSource == m_ContactsManager->getOwnContact(0)) return;

    m_OwnActionsProvider->setActionSource(actionSource);
    if (actionSource)
        connect(actionSource, &Source::actionsChanged, this,
                &ContactActionsHandler::onActionsChanged);
    // Deferred, so the caller can finish its own changes before the entries are bound.
    scheduleSetUp();
}

// A full pass: the contacts are collected anew and every action entry is bound again.
void ContactActionsHandler::onActionsChanged() { setUpMenuItems(false); }

// The contacts stay as the last full pass left them; only the group menus are filled again.
void ContactActionsHandler::onGroupsModified() { setUpMenuItems(true); }

// m_Contacts holds plain pointers that a group-only pass uses without collecting them again, so a
// contact has to leave the list as soon as it is destroyed.
void ContactActionsHandler::onContactDestroyed(QObject* contact) {
    // The contact is a bare QObject by now: compare as such.
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(),
                                    [contact](const IContact* listed) {
                                        return static_cast<const QObject*>(listed) == contact;
                                    }),
                     m_Contacts.end());
}

// A composite source is replaced by its parts, a single one becomes a list of one, and no source
// gives an empty list. Callers can so treat one contact and a selection alike.
QList<Source*> ContactActionsHandler::getSources() const {
    OVRA_ASSERT_RETURN_VALUE(m_ActionsProvider, QList<Source*>());
    Source* source = m_ActionsProvider->getActionSource();
    if (!source) return {};
    if (auto* composite = qobject_cast<Corlen::Actions::ContactSourceComposite*>(source))
        return composite->getSources();
    return {source};
}

// A contact stands for itself in the plain context. A timeline entry is judged by its address,
// first as a personal room and then as a group chat, and the first match decides. Anything else, a
// null source included, gives no contact and the plain context.
QPair<const IContact*, ContactActionsHandler::Context> ContactActionsHandler::getContext(
    const Source* source) const {
    if (const auto* contact = qobject_cast<const IContact*>(source))
        return {contact, EPlainContact};
    if (const auto* entry = qobject_cast<const Corlen::Models::TimelineEntry*>(source)) {
        using Corlen::Services::Xmpp::XmppJidValidator;
        const IContact* contact = entry->getContact();
        const QString address = entry->address();
        if (!XmppJidValidator::getRoomJidPart(address, XmppJidValidator::PersonalRoom).isEmpty())
            return {contact, ERoom};
        if (!XmppJidValidator::getRoomJidPart(address, XmppJidValidator::GroupChat).isEmpty())
            return {contact, EGroupChat};
        return {contact, EPlainContact};
    }
    return {nullptr, EPlainContact};
}

// True for an empty list of sources, as all_of has it. The group menus and the entry for deleting
// contacts therefore also ask checkContactsAreEditable, which is false when there is no contact.
bool ContactActionsHandler::checkOnlyContactsInContext() const {
    const QList<Source*> sources = getSources();
    return std::all_of(sources.begin(), sources.end(), [this](const Source* source) {
        return getContext(source).second == EPlainContact;
    });
}

// One unsuitable contact rules out the whole selection: of three contacts, a single one with key 0
// is enough for false.
bool ContactActionsHandler::checkContactsAreEditable() const {
    if (m_Contacts.isEmpty()) return false;
    for (const IContact* contact : m_Contacts)
        if (contact->isAdHoc() || contact->isSearchResult() || contact->getKey() == 0) return false;
    return true;
}

// Returns true only when the contact is new to the list, so a contact reached through two sources
// is counted once.
bool ContactActionsHandler::handleContext(const QPair<const IContact*, Context>& context) {
    const IContact* contact = context.first;
    if (!contact || m_Contacts.contains(contact)) return false;
    m_Contacts.append(contact);
    // Contacts that stay from one pass to the next keep their connections, so Qt::UniqueConnection
    // is needed to stop each pass from adding another.
    connect(contact, &QObject::destroyed, this, &ContactActionsHandler::onContactDestroyed,
            Qt::UniqueConnection);
    connect(contact, &IContact::groupIdsChanged, this, &ContactActionsHandler::onGroupsModified,
            Qt::UniqueConnection);
    return true;
}

void ContactActionsHandler::setUpMenuItems(bool onlyGroupMenus) {
    if (!onlyGroupMenus) {
        // Whatever remains in this copy after the loop has left the selection. With A and B before
        // and B and C now, B is struck from the copy, C is added and connected, and A remains to
        // be disconnected.
        QList<const IContact*> previous = m_Contacts;
        m_Contacts.clear();
        for (const Source* source : getSources()) {
            const QPair<const IContact*, Context> context = getContext(source);
            previous.removeAll(context.first);
            handleContext(context);
        }
        for (const IContact* contact : qAsConst(previous)) disconnect(contact, nullptr, this, nullptr);
    }

    Menu::MenuItem* addToGroup = nullptr;
    Menu::MenuItem* removeFromGroup = nullptr;
    for (const MenuBarLayout::Item& item : m_Layout.getDynamicItems(true)) {
        switch (item.getType()) {
            case MenuBar::ItemType::ECorlenAction:
            case MenuBar::ItemType::EMenuBarAction:
                // Action entries do not depend on the groups, so a group-only pass leaves their
                // bindings alone.
                if (!onlyGroupMenus) bindActionItem(item);
                break;
            case MenuBar::ItemType::EMenu: {
                // Worked out anew for each menu from m_Contacts, which may have shrunk since the
                // last full pass if a contact was destroyed.
                const bool editable = checkContactsAreEditable() && checkOnlyContactsInContext();
                const auto id = static_cast<MenuBar::MenuId::Value>(item.getId());
                Menu::MenuItem* menuItem = m_Store.getMenuItem(id);
                if (menuItem) {
                    menuItem->getAggregator()->setEnabled(m_ConnectActions, this);
                    // With actions switched off the menu is only disabled: its visibility is not
                    // touched, and it is not noted for refilling.
                    if (!m_ConnectActions) break;
                    menuItem->getAggregator()->setVisible(editable, this);
                    if (editable) {
                        if (id == MenuBar::MenuId::EAddToGroup) {
                            addToGroup = menuItem;
                        } else if (id == MenuBar::MenuId::ERemoveFromGroup) {
                            removeFromGroup = menuItem;
                        } else {
                            OVRA_ERROR << "invalid id: " << MenuBar::MenuId::enumToString(id);
                            OVRA_CHECK(false);
                        }
                    }
                }
                OVRA_TRACE << "MenuBar menu: " << MenuBar::MenuId::enumToString(id)
                           << " has contacts: " << m_Contacts.size()
                           << " addToGroup: " << (addToGroup != nullptr)
                           << " rmFromGroup: " << (removeFromGroup != nullptr);
                break;
            }
            default:
                OVRA_ERROR << "invalid type: " << MenuBar::ItemType::enumToString(item.getType());
                OVRA_CHECK(false);
                break;
        }
    }

    OVRA_ASSERT_RETURN(!m_ContactsManager.isNull());
    OVRA_ASSERT_RETURN(m_ProvidersFactory);
    // Both menus are filled by one call, so unless both entries were found and the contacts are
    // editable, neither is refilled.
    if (addToGroup && removeFromGroup) setUpGroupMenus(addToGroup, removeFromGroup);
}

// Reduces each kind of entry to one flag, connected, which then decides both whether it is shown
// and whether it is enabled.
void ContactActionsHandler::bindActionItem(const MenuBarLayout::Item& item) {
    Menu::MenuItem* menuItem = nullptr;
    bool connected = false;
    if (item.getType() == MenuBar::ItemType::ECorlenAction) {
        const auto id = static_cast<Action::Id>(item.getId());
        menuItem = m_Store.getMenuItem(id);
        connected = menuItem && connectMenuItem(menuItem, id, m_ConnectActions);
        OVRA_TRACE << "Corlen action: " << Action::enumToString(id)
                   << " has action in store: " << (menuItem != nullptr)
                   << " is connected: " << connected;
    } else {
        const auto id = static_cast<MenuBar::ActionId::Value>(item.getId());
        menuItem = m_Store.getMenuItem(id);
        switch (id) {
            // Needs two or more contacts, all of them editable and in the plain context; a single
            // selected contact keeps the entry hidden.
            case MenuBar::ActionId::EDeleteContacts:
                // The store binds the entry itself; here it is only shown.
                connected = m_Contacts.size() >= 2 && checkContactsAreEditable() &&
                            checkOnlyContactsInContext();
                break;
            case MenuBar::ActionId::EAddContact:
                if (m_ContactsManager.isNull()) {
                    OVRA_ERROR << "m_ContactsManager.Ptr() failed. Continuing/breaking with "
                                  "failed assertion";
                    return;
                }
                // Binds only for a single contact that the contacts manager does not return. In
                // other cases connectMenuItem is still called with false, so that a binding from
                // an earlier pass is dropped and the entry is hidden.
                connected = menuItem &&
                            connectMenuItem(menuItem, Action::AddContact,
                                            m_ConnectActions && m_Contacts.size() == 1 &&
                                                !m_ContactsManager->getContact(m_Contacts.first(), 0));
                break;
            // A menu action of its own in the layout, but bound to the same core action as Chat.
            case MenuBar::ActionId::EPrivateChat:
                connected = menuItem && connectMenuItem(menuItem, Action::Chat, m_ConnectActions);
                break;
            default:
                // The store binds the entry (a participant's moderation,
                // say) and decides when it shows: no vote of ours.
                OVRA_TRACE << "Unhandled id: " << MenuBar::ActionId::enumToString(id);
                return;
        }
        OVRA_TRACE << "MenuBar action: " << MenuBar::ActionId::enumToString(id)
                   << " has action in store: " << (menuItem != nullptr)
                   << " is connected: " << connected;
    }
    if (!menuItem) return;
    // An action that exists but is disabled still gives true here; its own state reaches the
    // aggregator separately, from connectMenuItem.
    menuItem->getAggregator()->setEnabled(connected, this);
    menuItem->getAggregator()->setVisible(connected, this);
    OVRA_TRACE << "Is visible: " << connected << " is enabled: " << connected;
}

// Has the two menus filled as QMenu widgets and then mirrors them into the models. The order
// matters: old mirrors go first, then the old actions, then the widgets are filled, and new
// mirrors are made last.
void ContactActionsHandler::setUpGroupMenus(Menu::MenuItem* addToGroup,
                                            Menu::MenuItem* removeFromGroup) {
    QMenu* menus[2] = {nullptr, nullptr};
    Menu::MenuModel* models[2] = {addToGroup->getCreateMenuModel(false),
                                  removeFromGroup->getCreateMenuModel(false)};
    for (int i = 0; i < 2; ++i) {
        Menu::MenuModel* model = models[i];
        // An earlier mirror would copy the refilled menu a second time.
        qDeleteAll(model->findChildren<Menu::MenuItemAdapter*>(QString(),
                                                               Qt::FindDirectChildrenOnly));
        model->clear();
        // The first pass finds no property and creates the menu; later passes get the same one
        // back.
        menus[i] = qobject_cast<QMenu*>(model->property(kMenuProperty).value<QObject*>());
        if (!menus[i]) {
            // Made without a parent, so its end is tied to the model's destroyed signal below;
            // otherwise it would be leaked.
            menus[i] = new QMenu();
            PONDREL_CONNECT_CHECK(4, connect(model, &QObject::destroyed, menus[i],
                                             &QObject::deleteLater));
            model->setProperty(kMenuProperty, QVariant::fromValue<QObject*>(menus[i]));
        }
    }
    for (QMenu* menu : menus) {
        // QMenu::clear deletes only actions the menu owns itself, so the others are marked for
        // deletion here. deleteLater acts on a later turn and leaves the list intact while it is
        // walked.
        for (QAction* action : menu->actions()) action->deleteLater();
        menu->clear();
    }
    MenuHandler::populateAddRemoveGroupMenus(m_ContactsManager, m_ProvidersFactory, m_Contacts,
                                             menus[0], menus[1]);
    // Created only once the widgets are filled. The next pass finds these adapters among the
    // model's children and deletes them.
    for (int i = 0; i < 2; ++i) new Menu::MenuItemAdapter(models[i], menus[i]);
}

// Returns true only if the entry is now bound to an action. With connect false it serves to undo a
// binding and returns false, which makes bindActionItem hide and disable the entry.
bool ContactActionsHandler::connectMenuItem(Menu::MenuItem* item, Action::Id id, bool connect) {
    // Left before anything is touched; the caller hides the entry on the strength of the false
    // result.
    if (m_ExcludedIds.contains(id)) return false;
    OVRA_ASSERT_RETURN_VALUE(item, false);
    OVRA_ASSERT_RETURN_VALUE(m_ActionsProvider, false);
    Action* action = m_ActionsProvider->getActionById(id);
    if (!action) return false;

    AggregationEnabler* enabler = item->getAggregator();
    // Old connections go first, in both directions, so that repeated passes leave one of each and
    // a click triggers the action once.
    disconnect(item, nullptr, action, nullptr);
    disconnect(action, nullptr, item, nullptr);
    disconnect(action, nullptr, enabler, nullptr);
    if (!connect) return false;

    // Queued, so the action starts after the entry's signal has been dealt with. The empty
    // qOverload picks the trigger without arguments.
    PONDREL_CONNECT_CHECK(5, QObject::connect(item, &Menu::MenuItem::triggered, action,
                                              qOverload<>(&Action::trigger),
                                              Qt::QueuedConnection));
    // Reported under the action itself, so it stays apart from what this handler reports for the
    // entry.
    enabler->setEnabled(action->isEnabled(), action);
    PONDREL_CONNECT_CHECK(4, QObject::connect(action, &Action::enabled, enabler,
                                              qOverload<bool>(&AggregationEnabler::setEnabled)));

    const QList<Source*> sources = getSources();
    const QList<Corlen::Actions::ActionData>& subActions = action->getActionData().getSubActions();
    OVRA_TRACE << "sources: " << sourcesAsString(sources) << " submenus: " << subActions.size();
    // Sub-actions are offered for exactly one source. With two contacts selected the entry loses
    // the submenu it may have had from an earlier pass and triggers the action directly.
    if (sources.size() == 1 && !subActions.isEmpty())
        setUpSubMenu(item, action);
    else
        item->setMenuModel(nullptr);
    return true;
}

// Brings the submenu to one entry per sub-action, reusing entries that are there already. The
// caller has made sure that there is exactly one source, on which the access to the first one
// relies.
void ContactActionsHandler::setUpSubMenu(Menu::MenuItem* item, Action* action) {
    Menu::MenuModel* model = item->getCreateMenuModel(false);
    const IContact* contact = getContext(getSources().first()).first;
    const QList<Corlen::Actions::ActionData>& subActions = action->getActionData().getSubActions();
    // Declared outside the loop because its final value is the number of entries to keep. With
    // three old entries and two sub-actions, the first two are reused and the third is removed
    // from the end.
    int i = 0;
    for (; i < subActions.size(); ++i) {
        Menu::MenuItem* entry = model->getItemAt(i);
        const bool isNew = !entry;
        if (isNew) entry = model->createItem(QString());
        // A reused entry may still be connected from the last pass; without this it would trigger
        // the action twice.
        disconnect(entry, nullptr, action, nullptr);
        PONDREL_CONNECT_CHECK(5, connect(entry, &Menu::MenuItem::triggered, action,
                                         qOverload<>(&Action::trigger), Qt::QueuedConnection));
        // Only the first entry takes over the parent's shortcut. The others are set to an empty
        // one, so that the key sequence is not claimed by several entries.
        entry->setShortcut(i == 0 ? item->getShortcut(true) : QKeySequence());
        entry->setText(ActionsHelper::getTextForSubmenuAction(subActions.at(i), contact, true));
        entry->setProperty(kSubMenuActionProperty, i);
        if (isNew) model->addMenuItem(entry, -1);
    }
    while (model->count() > i) model->removeMenuItem(model->count() - 1);
}

// Submenu texts are put together during a pass, so a new language calls for a full one. The event
// then goes on to QObject as usual.
bool ContactActionsHandler::event(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) setUpMenuItems(false);
    return QObject::event(e);
}

// Selection handler

SelectionActionsHandler::SelectionActionsHandler(const MenuActionStore& store,
                                                 const MenuBarLayout& layout, QObject* parent)
    : ContactActionsHandler(store, layout, parent) {
    // A communication that starts or ends changes whether the actions may be connected at all, so
    // its source is watched as well as the selection.
    if (MenuHandler* menuHandler = store.getMenuHandler()) {
        m_ActiveCommsSource = menuHandler->getActiveCommsSource();
        if (m_ActiveCommsSource)
            PONDREL_CONNECT_CHECK(3, connect(m_ActiveCommsSource.data(), &Source::actionsChanged,
                                             this, &SelectionActionsHandler::onActionsChanged));
    }
    if (Menu::MenuItem* entry = store.getMenuItem(MenuBar::TextId::ESelectedContactName)) {
        if (m_Layout.countItems(MenuBar::ItemType::EText, MenuBar::TextId::ESelectedContactName) >
            0) {
            // The notifier follows the selectionAsString property of this handler and the setter
            // writes its value into the entry's text, so emitting selectionAsStringChanged is all
            // it takes to renew the label.
            auto* notifier = new Corlen::Utils::PropertyNotifier(this, "selectionAsString",
                                                                 QMetaType::QString, entry);
            new Corlen::Utils::PropertySetter(entry, "text", notifier, notifier);
        } else {
            OVRA_ERROR << "m_Layout.countItems( MenuBar::ItemType::EText, "
                          "MenuBar::TextId::ESelectedContactName ) > 0 failed";
        }
    }
}

SelectionActionsHandler::~SelectionActionsHandler() = default;

void SelectionActionsHandler::setUpMenuItems(bool onlyGroupMenus) {
    // Actions are connected only while the active communication has no sources. As soon as it has
    // one, the flag turns false, and the next full pass drops the bindings. Without an active
    // source object the flag keeps its value.
    if (m_ActiveCommsSource) m_ConnectActions = m_ActiveCommsSource->getSources().isEmpty();
    if (onlyGroupMenus) {
        ContactActionsHandler::setUpMenuItems(true);
        return;
    }
    // Emptied before the base pass, which fills the list again through handleContext; otherwise
    // names from the former selection would stay in the text.
    m_NameNotifiers.clear();
    ContactActionsHandler::setUpMenuItems(false);
    // Sent after the pass, when the notifiers for the new selection are complete.
    emit selectionAsStringChanged();
}

bool SelectionActionsHandler::handleContext(const QPair<const IContact*, Context>& context) {
    const bool added = ContactActionsHandler::handleContext(context);
    // A contact already listed gets no second notifier. A context without a contact does get one,
    // so a room or group chat still counts in the text although it has no contact to name.
    if (!added && context.first) return false;
    QSharedPointer<Corlen::Utils::PropertyNotifier> notifier(
        new Corlen::Utils::PropertyNotifier(context.first, "name", QMetaType::QString));
    // Kept on the notifier so that getSelectionAsString can tell a room or a group chat from a
    // plain contact later on.
    notifier->setProperty("context", static_cast<int>(context.second));
    PONDREL_CONNECT_CHECK(3, connect(notifier.data(),
                                     qOverload<QString>(&Corlen::Utils::PropertyNotifier::changed),
                                     this, &SelectionActionsHandler::selectionAsStringChanged));
    m_NameNotifiers << notifier;
    return added;
}

void SelectionActionsHandler::onWindowChanged(const QObject* window) {
    // A message window leaves the source and the exclusions as they were, so the menu goes on
    // serving the window before it.
    if (qobject_cast<const Dialogs::MessageWindow*>(window)) return;
    // Exclusions belong to one window and must not carry over. They are set before
    // onSourceChanged, whose pass reads them.
    m_ExcludedIds.clear();
    // Stays null for a window that is neither of the two kinds below, which takes the source away.
    QObject* source = nullptr;
    if (const auto* mainWindow = qobject_cast<const QML::MainWindow*>(window)) {
        source = mainWindow->getContactSourceComposite();
    } else if (const auto* card = qobject_cast<const QML::ContactCard*>(window)) {
        source = card->getContact();
        // The card offers these itself.
        m_ExcludedIds << Action::ViewProfile << Action::EditProfile << Action::AddContact;
    }
    onSourceChanged(source);
}

bool SelectionActionsHandler::event(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        emit selectionAsStringChanged();
        setUpMenuItems(false);
    }
    // Goes straight to QObject, because the event method of the base class would run the full pass
    // a second time.
    return QObject::event(e);
}

// Sums up the notifiers left by the last full pass. A single one gives its own context; with
// several, the plain context is kept only if every source is plain.
QString SelectionActionsHandler::getSelectionAsString() const {
    Context context = EPlainContact;
    if (m_NameNotifiers.size() == 1)
        context = static_cast<Context>(m_NameNotifiers.first()->property("context").toInt());
    else if (!checkOnlyContactsInContext())
        context = EMixed;

    QStringList names;
    if (context != EMixed) {
        for (const auto& notifier : m_NameNotifiers) names << notifier->getAsString();
        // Sorted, so the text does not depend on the order in which the contacts were selected.
        std::sort(names.begin(), names.end());
    }

    QString text = tr("No contact(s) selected");
    if (!names.isEmpty()) text = MenuBarHandler::limitTextLength(names.first(), 80, 0);

    switch (context) {
        case EGroupChat:
            return tr("Group Chat");
        case ERoom:
            // The room context arises only with a single notifier, so the text is that one name;
            // if it is empty, the form without a name is used.
            return text.isEmpty() ? tr("My Room") : tr("%1's Room").arg(text);
        default:
            break;
    }
    if (names.size() == 2) {
        const QString& second = names.at(1);
        // Each name is shortened with the length of the other taken into account, so that both
        // have a chance to fit.
        return tr("%1 and %2")
            .arg(MenuBarHandler::limitTextLength(text, 80, second.length()),
                 MenuBarHandler::limitTextLength(second, 80, text.length()));
    }
    // One name is shown and the rest are counted: for Anna, Ben and Cleo the text is built from
    // Anna and 3 - 1 = 2 others.
    if (names.size() >= 3) return tr("%1 and %2 others").arg(text).arg(names.size() - 1);
    return text;
}

}  // namespace Utils
