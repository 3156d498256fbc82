#include "ui/pc/Utils/call_settings_toolbar_helper.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QMenu>
#include <QStringList>

#include "ovra/core/assert.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Utils/call_settings_toolbar_helper")

namespace Utils {

namespace {

using Config = Corlen::Configuration::Config;
using Object = Corlen::Services::CallSettingsObject;
using Corlen::Controllers::SimultaneousRingDetail;
using Corlen::Controllers::TamsuLocation;
using Page = Settings::SettingsPageType;
using Section = Settings::SettingsSectionType;
using Id = Settings::SettingsItemTextId;

constexpr int kLocationRole = 268;
constexpr int kDetailRole = 259;

const QList<Object::Type>& incomingTypes() {
    static const QList<Object::Type> types{Object::DoNotDisturb, Object::CallForwardingAlways, Object::CallForwardingBusy,
                                           Object::CallForwardingNotReachable, Object::CallForwardingNoAnswer,
                                           Object::RemoteOffice, Object::Anywhere, Object::SimultaneousRing,
                                           Object::CallWaiting, Object::AnonymousCallRejection};
    return types;
}

const QList<Object::Type>& outgoingTypes() {
    static const QList<Object::Type> types{Object::HideNumber, Object::AutomaticCallback};
    return types;
}

QAbstractItemModel* listOf(QObject* list) { return qobject_cast<QAbstractItemModel*>(list); }

// Runs f over the objects of type T that a list model holds in the role of
// its rows; false without a list.
template <typename T, typename F>
bool forEachListed(QObject* list, int role, F&& f) {
    QAbstractItemModel* model = listOf(list);
    if (!model) return false;
    for (int row = 0; row < model->rowCount(); ++row)
        if (auto* object = qobject_cast<T*>(model->index(row, 0).data(role).value<QObject*>())) f(object);
    return true;
}

}  // namespace

CallSettingsToolbarHelper::CallSettingsToolbarHelper(Corlen::Sessions::SessionManagerBase* session, QObject* parent)
    : QObject(parent),
      m_Enabler(new AggregationEnabler(this, true)),
      m_Menu(new Menu::MenuModel(this, MenuBar::WindowContext::EAllContexts)),
      m_SessionManager(session) {
    Utils::QObjectLanguageChange::Subscribe(this);
    Corlen::Services::CallSettingsHandler* services = handler();
    if (session && services && session->getConfig()) {
        if (configured(Config::DoNotDisturbMenuEnabled)) {
            m_DoNotDisturbItem = addEntry(QString());
            m_DoNotDisturbItem->setShortcut(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sDoNotDisturb));
        }
        if (configured(Config::CallForwardingMenuEnabled)) {
            const struct {
                Config::Attribute attribute;
                Type type;
            } variants[] = {{Config::CallForwardingAlwaysMenuEnabled, Object::CallForwardingAlways},
                            {Config::CallForwardingBusyMenuEnabled, Object::CallForwardingBusy},
                            {Config::CallForwardingNoAnswerMenuEnabled, Object::CallForwardingNoAnswer},
                            {Config::CallForwardingNotReachableMenuEnabled, Object::CallForwardingNotReachable}};
            for (const auto& variant : variants)
                if (configured(variant.attribute)) m_ForwardingTypes << variant.type;
            if (!m_ForwardingTypes.isEmpty()) m_CallForwardingItem = addEntry(QString());
        }
        if (configured(Config::RemoteOfficeMenuEnabled)) m_RemoteOfficeItem = addEntry(QString());
        if (configured(Config::VantrelAnywhereMenuEnabled)) m_VantrelAnywhereItem = addEntry(QString());
        if (configured(Config::SimultaneousRingMenuEnabled)) m_SimultaneousRingItem = addEntry(QString());
        if (configured(Config::HideNumberMenuEnabled)) m_HideNumberItem = addEntry(QString());

        m_PageEntries = configured(Config::CallSettingsMenuPageEntriesEnabled);
        if (m_PageEntries) {
            m_IncomingCallsItem = m_Menu->createItem(QString());
            m_OutgoingCallsItem = m_Menu->createItem(QString());
            for (Menu::MenuItem* item : {m_IncomingCallsItem.data(), m_OutgoingCallsItem.data()})
                m_Enabler->aggregate(item->getAggregator());
            connect(m_IncomingCallsItem, &Menu::MenuItem::triggered, this,
                    [this] { emit openCallSettings(Page::IncomingCalls, Section::IncomingCalls, Id::Invalid); });
            connect(m_OutgoingCallsItem, &Menu::MenuItem::triggered, this,
                    [this] { emit openCallSettings(Page::OutgoingCalls, Section::OutgoingCalls, Id::Invalid); });
            m_Menu->addSeparator(-1);
            m_Menu->addMenuItem(m_IncomingCallsItem, -1);
            m_Menu->addMenuItem(m_OutgoingCallsItem, -1);
        }
        m_ToolbarEnabled =
            configured(Config::CallSettingsMenuEnabled) &&
            (m_PageEntries || configured(Config::VantrelAnywhereMenuEnabled) ||
             configured(Config::RemoteOfficeMenuEnabled) || configured(Config::SimultaneousRingMenuEnabled) ||
             m_CallForwardingItem || configured(Config::DoNotDisturbMenuEnabled) ||
             configured(Config::HideNumberMenuEnabled));

        PONDREL_CONNECT_CHECK(3, connect(services, SIGNAL(servicesReady()), this, SLOT(callSettingsHandlerReady())));
        PONDREL_CONNECT_CHECK(
            4, connect(session, SIGNAL(reconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool)), this,
                       SLOT(cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool))));
        m_Enabler->setEnabled(!session->isReconnecting(), this);
        PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(sessionOfflineChanged(bool)), m_Enabler, SLOT(setDisabled(bool))));
        if (services->isReady()) callSettingsHandlerReady();
    }
    setSubMenuText();
}

Corlen::Services::CallSettingsHandler* CallSettingsToolbarHelper::handler() const {
    return m_SessionManager ? m_SessionManager->getCallSettingsHandler() : nullptr;
}

Object* CallSettingsToolbarHelper::object(Type type) const {
    Corlen::Services::CallSettingsHandler* services = handler();
    return services ? services->getCallSettingsObject(type) : nullptr;
}

bool CallSettingsToolbarHelper::objectActive(Type type) const {
    OVRA_ASSERT_RETURN_VALUE(m_SessionManager, false);
    const Object* found = object(type);
    return found && found->getActive();
}

bool CallSettingsToolbarHelper::configured(int attribute) const {
    const Config* config = m_SessionManager ? m_SessionManager->getConfig() : nullptr;
    return config && config->getValue(static_cast<Config::Attribute>(attribute)).toBool();
}

Menu::MenuItem* CallSettingsToolbarHelper::addEntry(const QString& text) {
    Menu::MenuItem* item = m_Menu->createItem(text);
    item->setIsCheckable(true);
    m_Enabler->aggregate(item->getAggregator());
    voteVisible(item, false);
    return m_Menu->addMenuItem(item, -1);
}

Menu::MenuItem* CallSettingsToolbarHelper::addSubEntry(Menu::MenuItem* item, const QString& text) {
    Menu::MenuModel* model = item->getCreateMenuModel(false);
    Menu::MenuItem* entry = model->createItem(text);
    m_Enabler->aggregate(entry->getAggregator());
    return model->addMenuItem(entry, -1);
}

void CallSettingsToolbarHelper::addConfigureEntry(Menu::MenuItem* item, const char* slot) {
    item->getCreateMenuModel(false)->addSeparator(-1);
    Menu::MenuItem* configure = addSubEntry(item, QString());
    PONDREL_CONNECT_CHECK(3, connect(configure, SIGNAL(triggered()), this, slot));
}

void CallSettingsToolbarHelper::voteVisible(Menu::MenuItem* item, bool visible) {
    item->getAggregator()->setVisible(visible, this);
}

void CallSettingsToolbarHelper::bindSwitchEntry(Menu::MenuItem* item, Type type, const char* activeSignal) {
    Object* service = object(type);
    if (!item || !service) return;
    // Once per entry and service: the handler may report ready more than
    // once, a click must still send one request.
    if (item->property("callService").value<QObject*>() != service) {
        item->setProperty("callService", QVariant::fromValue<QObject*>(service));
        PONDREL_CONNECT_CHECK(3, connect(service, SIGNAL(activeChanged(bool)), this, activeSignal));
        PONDREL_CONNECT_CHECK(4, connect(service, SIGNAL(activeChanged(bool)), item, SLOT(setIsChecked(bool))));
        PONDREL_CONNECT_CHECK(4, connect(item, &Menu::MenuItem::triggered, service,
                                         [service](bool checked) { service->setActive(checked); }));
    }
    item->setIsChecked(service->getActive());
    voteVisible(item, true);
}

void CallSettingsToolbarHelper::callSettingsHandlerReady() {
    if (configured(Config::DoNotDisturbMenuEnabled))
        bindSwitchEntry(m_DoNotDisturbItem, Object::DoNotDisturb, SIGNAL(doNotDisturbActiveChanged(bool)));
    if (configured(Config::VantrelAnywhereMenuEnabled) && m_SessionManager->getVantrelAnywhereController()) {
        connect(m_SessionManager->getVantrelAnywhereController(), SIGNAL(serviceStatusReady()), this,
                SLOT(rebuildVantrelAnywhereMenu()), Qt::UniqueConnection);
        rebuildVantrelAnywhereMenu();
    }
    if (configured(Config::RemoteOfficeMenuEnabled)) {
        OVRA_ASSERT_RETURN(m_RemoteOfficeItem);
        buildRemoteOfficeMenu();
    }
    if (configured(Config::SimultaneousRingMenuEnabled) && m_SessionManager->getSimultaneousRingController()) {
        connect(m_SessionManager->getSimultaneousRingController(), SIGNAL(serviceStatusReady()), this,
                SLOT(rebuildSimultaneousRingingMenu()), Qt::UniqueConnection);
        rebuildSimultaneousRingingMenu();
    }
    if (configured(Config::CallForwardingMenuEnabled) && !m_ForwardingTypes.isEmpty()) {
        OVRA_ASSERT_RETURN(m_CallForwardingItem);
        buildForwardingMenu();
    }
    if (configured(Config::HideNumberMenuEnabled))
        bindSwitchEntry(m_HideNumberItem, Object::HideNumber, SIGNAL(hideNumberActiveChanged(bool)));
    if (m_PageEntries && m_IncomingCallsItem && m_OutgoingCallsItem) {
        bool incoming = false;
        for (Type type : incomingTypes()) incoming = incoming || object(type);
        bool outgoing = configured(Config::AudioEnabled) || configured(Config::CallFromPhoneEnabled);
        for (Type type : outgoingTypes()) outgoing = outgoing || object(type);
        voteVisible(m_IncomingCallsItem, incoming);
        voteVisible(m_OutgoingCallsItem, outgoing);
    }
    setSubMenuText();
}

void CallSettingsToolbarHelper::buildRemoteOfficeMenu() {
    m_RemoteOfficeItem->getCreateMenuModel(true);
    if (Object* office = object(Object::RemoteOffice)) {
        Menu::MenuItem* enable = addSubEntry(m_RemoteOfficeItem, QString());
        connect(office, SIGNAL(doneChanged(bool)), this, SLOT(callSettingsObjectReady()), Qt::UniqueConnection);
        connect(office, SIGNAL(activeChanged(bool)), this, SIGNAL(remoteOfficeActiveChanged(bool)),
                Qt::UniqueConnection);
        PONDREL_CONNECT_CHECK(3, connect(enable, SIGNAL(triggered()), this, SLOT(remoteOfficeClicked())));
        enable->getAggregator()->setEnabled(!office->getRemoteOfficeNumber().isEmpty(), this);
        addConfigureEntry(m_RemoteOfficeItem, SLOT(remoteOfficeConfigureClicked()));
        m_RemoteOfficeItem->setIsChecked(office->getActive());
    }
    voteVisible(m_RemoteOfficeItem, !m_RemoteOfficeItem->getCreateMenuModel(false)->isEmpty(true));
}

void CallSettingsToolbarHelper::buildForwardingMenu() {
    Menu::MenuModel* model = m_CallForwardingItem->getCreateMenuModel(true);
    for (Type type : m_ForwardingTypes) {
        Object* variant = object(type);
        if (!variant) continue;
        Menu::MenuItem* entry = addSubEntry(m_CallForwardingItem, QString());
        entry->setIsCheckable(true);
        entry->setProperty("id", static_cast<int>(type));
        connect(variant, SIGNAL(doneChanged(bool)), this, SLOT(callSettingsObjectReady()), Qt::UniqueConnection);
        PONDREL_CONNECT_CHECK(4, connect(variant, SIGNAL(activeChanged(bool)), entry, SLOT(setIsChecked(bool))));
        PONDREL_CONNECT_CHECK(4, connect(entry, &Menu::MenuItem::triggered, variant,
                                         [variant](bool checked) { variant->setActive(checked); }));
        entry->setIsChecked(variant->getActive());
        entry->getAggregator()->setEnabled(!variant->getForwardToPhoneNumber().isEmpty(), this);
        if (type == Object::CallForwardingAlways)
            connect(variant, SIGNAL(activeChanged(bool)), this, SIGNAL(callForwardingAlwaysActiveChanged(bool)),
                    Qt::UniqueConnection);
    }
    if (!model->isEmpty(true)) addConfigureEntry(m_CallForwardingItem, SLOT(callForwardingConfigureClicked()));
    m_CallForwardingItem->setIsChecked(getCallForwardingActive());
    voteVisible(m_CallForwardingItem, !model->isEmpty(true));
}

void CallSettingsToolbarHelper::callSettingsObjectReady() {
    auto* service = qobject_cast<Object*>(sender());
    if (!service) return;
    const Type type = service->getType();
    if (type >= Object::CallForwardingAlways && type <= Object::CallForwardingNoAnswer) {
        if (!m_CallForwardingItem) return;
        for (Menu::MenuItem* entry : m_CallForwardingItem->getCreateMenuModel(false)->getItems()) {
            if (entry->property("id").toInt() != type) continue;
            entry->setIsChecked(service->getActive());
            entry->getAggregator()->setEnabled(!service->getForwardToPhoneNumber().isEmpty(), this);
            break;
        }
        m_CallForwardingItem->setIsChecked(getCallForwardingActive());
    } else if (type == Object::RemoteOffice && m_RemoteOfficeItem) {
        const QList<Menu::MenuItem*> items = m_RemoteOfficeItem->getCreateMenuModel(false)->getItems();
        OVRA_ASSERT_RETURN(!items.isEmpty());
        items.first()->setText(service->getActive() ? tr("Disable") : tr("Enable"));
        items.first()->getAggregator()->setEnabled(!service->getRemoteOfficeNumber().isEmpty(), this);
        m_RemoteOfficeItem->setIsChecked(getRemoteOfficeActive());
    }
}

void CallSettingsToolbarHelper::followRows(QObject* list, const char* slot) {
    disconnect(list, SIGNAL(rowsInserted(QModelIndex, int, int)), this, slot);
    disconnect(list, SIGNAL(rowsRemoved(QModelIndex, int, int)), this, slot);
    PONDREL_CONNECT_CHECK(3, connect(list, SIGNAL(rowsInserted(QModelIndex, int, int)), this, slot));
    PONDREL_CONNECT_CHECK(3, connect(list, SIGNAL(rowsRemoved(QModelIndex, int, int)), this, slot));
}

void CallSettingsToolbarHelper::rebuildVantrelAnywhereMenu() {
    OVRA_ASSERT_RETURN(m_VantrelAnywhereItem);
    Menu::MenuModel* model = m_VantrelAnywhereItem->getCreateMenuModel(false);
    model->clear();
    auto* controller = m_SessionManager ? m_SessionManager->getVantrelAnywhereController() : nullptr;
    QObject* locations = controller ? controller->getLocations() : nullptr;
    if (listOf(locations)) {
        followRows(locations, SLOT(rebuildVantrelAnywhereMenu()));
        forEachListed<TamsuLocation>(locations, kLocationRole, [this](TamsuLocation* location) {
            const QString number = location->getPhoneNumber();
            const QString text = number.isEmpty() ? QString()
                                 : location->getDescription().isEmpty()
                                     ? number
                                     : tr("%1 (%2)").arg(location->getDescription(), number);
            Menu::MenuItem* entry = addSubEntry(m_VantrelAnywhereItem, text);
            entry->setIsCheckable(true);
            entry->setIsChecked(location->getActive());
            entry->setData(QVariant::fromValue<QObject*>(location));
            PONDREL_CONNECT_CHECK(3, connect(entry, SIGNAL(triggered()), this, SLOT(vantrelAnywhereLocationClicked())));
            // The locations outlive the entries: one connection for every rebuild.
            PONDREL_CONNECT_CHECK(3, connect(location, SIGNAL(locationChanged(Corlen::Controllers::TamsuLocation*)),
                                             this, SLOT(vantrelAnywhereLocationChanged()),
                                             Qt::UniqueConnection));
        });
        addConfigureEntry(m_VantrelAnywhereItem, SLOT(vantrelAnywhereConfigureClicked()));
        setSubMenuText();
    }
    voteVisible(m_VantrelAnywhereItem, !model->isEmpty(false));
    m_VantrelAnywhereItem->setIsChecked(getVantrelAnywhereActive());
}

void CallSettingsToolbarHelper::vantrelAnywhereLocationChanged() {
    OVRA_ASSERT_RETURN(m_VantrelAnywhereItem);
    auto* location = qobject_cast<TamsuLocation*>(sender());
    if (!location) return;
    for (Menu::MenuItem* entry : m_VantrelAnywhereItem->getCreateMenuModel(false)->getItems())
        if (entry->getData().value<QObject*>() == location) entry->setIsChecked(location->getActive());
    m_VantrelAnywhereItem->setIsChecked(getVantrelAnywhereActive());
}

void CallSettingsToolbarHelper::vantrelAnywhereLocationClicked() {
    auto* entry = qobject_cast<Menu::MenuItem*>(sender());
    if (!entry || !m_SessionManager || !m_SessionManager->getVantrelAnywhereController()) return;
    if (auto* location = qobject_cast<TamsuLocation*>(entry->getData().value<QObject*>()))
        location->setActive(!location->getActive());
}

void CallSettingsToolbarHelper::rebuildSimultaneousRingingMenu() {
    OVRA_ASSERT_RETURN(m_SimultaneousRingItem);
    Menu::MenuModel* model = m_SimultaneousRingItem->getCreateMenuModel(false);
    model->clear();
    auto* controller = m_SessionManager ? m_SessionManager->getSimultaneousRingController() : nullptr;
    QObject* numbers = controller ? controller->getLocations() : nullptr;
    if (listOf(numbers)) {
        followRows(numbers, SLOT(rebuildSimultaneousRingingMenu()));
        Menu::MenuItem* enable = addSubEntry(m_SimultaneousRingItem, QString());
        PONDREL_CONNECT_CHECK(3, connect(enable, SIGNAL(triggered()), this, SLOT(simultaneousRingEnablerClicked())));
        enable->getAggregator()->setEnabled(hasValidSimRingLocation(), this);
        forEachListed<SimultaneousRingDetail>(numbers, kDetailRole, [this](SimultaneousRingDetail* detail) {
            if (detail->getPhoneNumber().isEmpty()) return;
            Menu::MenuItem* entry = addSubEntry(m_SimultaneousRingItem, detail->getPhoneNumber());
            // Shown only: the numbers are changed in the preferences.
            entry->getAggregator()->setEnabled(false, this);
            entry->setData(QVariant::fromValue<QObject*>(detail));
        });
        addConfigureEntry(m_SimultaneousRingItem, SLOT(simultaneousRingConfigureClicked()));
        setSubMenuText();
    }
    voteVisible(m_SimultaneousRingItem, !model->isEmpty(false));
    m_SimultaneousRingItem->setIsChecked(getSimultaneousRingActive());
}

void CallSettingsToolbarHelper::remoteOfficeClicked() {
    OVRA_ASSERT_RETURN(m_SessionManager);
    if (Object* office = object(Object::RemoteOffice)) office->setActive(!office->getActive());
}

void CallSettingsToolbarHelper::simultaneousRingEnablerClicked() {
    auto* controller = m_SessionManager ? m_SessionManager->getSimultaneousRingController() : nullptr;
    if (controller) controller->setActive(!controller->getActive());
}

void CallSettingsToolbarHelper::vantrelAnywhereConfigureClicked() {
    emit openCallSettings(Page::IncomingCalls, Section::IncomingCalls, Id::VantrelAnywhere);
}

void CallSettingsToolbarHelper::remoteOfficeConfigureClicked() {
    emit openCallSettings(Page::IncomingCalls, Section::IncomingCalls, Id::RemoteOffice);
}

void CallSettingsToolbarHelper::simultaneousRingConfigureClicked() {
    emit openCallSettings(Page::IncomingCalls, Section::IncomingCalls, Id::SimultaneousRing);
}

void CallSettingsToolbarHelper::callForwardingConfigureClicked() {
    emit openCallSettings(Page::IncomingCalls, Section::IncomingCalls, Id::CallForwarding);
}

void CallSettingsToolbarHelper::cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool reconnecting) {
    m_SessionOffline = reconnecting;
    emit sessionOfflineChanged(reconnecting);
}

bool CallSettingsToolbarHelper::getDoNotDisturbActive() const { return objectActive(Object::DoNotDisturb); }
bool CallSettingsToolbarHelper::getCallForwardingAlwaysActive() const {
    return objectActive(Object::CallForwardingAlways);
}
bool CallSettingsToolbarHelper::getRemoteOfficeActive() const { return objectActive(Object::RemoteOffice); }
bool CallSettingsToolbarHelper::getHideNumberActive() const { return objectActive(Object::HideNumber); }

bool CallSettingsToolbarHelper::getCallForwardingActive() const {
    if (!m_CallForwardingItem) return false;
    for (const Menu::MenuItem* entry : m_CallForwardingItem->getCreateMenuModel(false)->getItems())
        if (entry->isChecked()) return true;
    return false;
}

bool CallSettingsToolbarHelper::getVantrelAnywhereActive() const {
    auto* controller = m_SessionManager ? m_SessionManager->getVantrelAnywhereController() : nullptr;
    bool active = false;
    if (controller)
        forEachListed<TamsuLocation>(controller->getLocations(), kLocationRole,
                                     [&active](TamsuLocation* location) { active = active || location->getActive(); });
    return active;
}

bool CallSettingsToolbarHelper::hasValidSimRingLocation() const {
    auto* controller = m_SessionManager ? m_SessionManager->getSimultaneousRingController() : nullptr;
    bool valid = false;
    if (controller)
        forEachListed<SimultaneousRingDetail>(controller->getLocations(), kDetailRole, [&valid](SimultaneousRingDetail* detail) {
            valid = valid || !detail->getPhoneNumber().isEmpty();
        });
    return valid;
}

bool CallSettingsToolbarHelper::getSimultaneousRingActive() const {
    auto* controller = m_SessionManager ? m_SessionManager->getSimultaneousRingController() : nullptr;
    return controller && controller->getActive() && hasValidSimRingLocation();
}

void CallSettingsToolbarHelper::setSubMenuText() {
    if (m_DoNotDisturbItem) m_DoNotDisturbItem->setText(tr("Do Not Disturb"));
    const auto lastIsConfigure = [](Menu::MenuItem* item) {
        const QList<Menu::MenuItem*> items = item->getCreateMenuModel(false)->getItems();
        if (!items.isEmpty()) items.last()->setText(tr("Configure"));
    };
    if (m_VantrelAnywhereItem) {
        m_VantrelAnywhereItem->setText(tr("Vantrel Anywhere"));
        lastIsConfigure(m_VantrelAnywhereItem);
    }
    if (m_RemoteOfficeItem) {
        m_RemoteOfficeItem->setText(tr("Remote Office"));
        const QList<Menu::MenuItem*> items = m_RemoteOfficeItem->getCreateMenuModel(false)->getItems();
        if (!items.isEmpty()) {
            items.first()->setText(getRemoteOfficeActive() ? tr("Disable") : tr("Enable"));
            lastIsConfigure(m_RemoteOfficeItem);
        }
    }
    if (m_SimultaneousRingItem) {
        m_SimultaneousRingItem->setText(tr("Simultaneous Ring"));
        const QList<Menu::MenuItem*> items = m_SimultaneousRingItem->getCreateMenuModel(false)->getItems();
        auto* controller = m_SessionManager ? m_SessionManager->getSimultaneousRingController() : nullptr;
        if (!items.isEmpty()) {
            if (controller) items.first()->setText(controller->getActive() ? tr("Disable") : tr("Enable"));
            lastIsConfigure(m_SimultaneousRingItem);
        }
    }
    if (m_CallForwardingItem) {
        m_CallForwardingItem->setText(tr("Call Forwarding"));
        const QList<Menu::MenuItem*> items = m_CallForwardingItem->getCreateMenuModel(false)->getItems();
        for (int i = 0; i < items.size(); ++i) {
            Menu::MenuItem* entry = items[i];
            switch (entry->property("id").toInt()) {
            case Object::CallForwardingAlways:
                entry->setText(tr("Call Forward Always"));
                break;
            case Object::CallForwardingBusy:
                entry->setText(tr("Call Forward Busy"));
                break;
            case Object::CallForwardingNotReachable:
                entry->setText(tr("Call Forward Not Reachable"));
                break;
            case Object::CallForwardingNoAnswer:
                entry->setText(tr("Call Forward No Answer"));
                break;
            default:
                if (!entry->isSeparator() && i != items.size() - 1) entry->deleteLater();
            }
        }
        lastIsConfigure(m_CallForwardingItem);
    }
    if (m_HideNumberItem) m_HideNumberItem->setText(tr("Block My Caller ID"));
    if (m_IncomingCallsItem) m_IncomingCallsItem->setText(tr("Incoming Calls"));
    if (m_OutgoingCallsItem) m_OutgoingCallsItem->setText(tr("Outgoing Calls"));
}

QString CallSettingsToolbarHelper::getCallSettingsTooltip() const {
    const struct {
        const char* name;
        bool active;
    } services[] = {{QT_TR_NOOP("Do Not Disturb"), getDoNotDisturbActive()},
                    {QT_TR_NOOP("Call Forwarding"), getCallForwardingActive()},
                    {QT_TR_NOOP("Remote Office"), getRemoteOfficeActive()},
                    {QT_TR_NOOP("Vantrel Anywhere"), getVantrelAnywhereActive()},
                    {QT_TR_NOOP("Simultaneous Ring"), getSimultaneousRingActive()},
                    {QT_TR_NOOP("Block My Caller ID"), getHideNumberActive()}};
    QStringList lines;
    for (const auto& service : services)
        if (service.active) lines << tr("%1 enabled").arg(tr(service.name));
    return lines.join(QLatin1Char('\n'));
}

QMenu* CallSettingsToolbarHelper::getMenu() const {
    auto* menu = new QMenu;
    PONDREL_CONNECT_CHECK(3, connect(menu, SIGNAL(aboutToShow()), this, SLOT(menuVisible())));
    PONDREL_CONNECT_CHECK(3, connect(menu, SIGNAL(aboutToHide()), this, SLOT(menuNotVisible())));
    PONDREL_CONNECT_CHECK(3, connect(menu, SIGNAL(aboutToHide()), menu, SLOT(deleteLater())));
    new Menu::MenuAdapter(m_Menu, menu, MenuBar::WindowContext::EAllContexts);
    return menu;
}

void CallSettingsToolbarHelper::menuVisible() {
    m_MenuVisible = true;
    emit menuVisibleChanged(true);
}

void CallSettingsToolbarHelper::menuNotVisible() {
    m_MenuVisible = false;
    emit menuVisibleChanged(false);
}

void CallSettingsToolbarHelper::insertCallSettingsMenuItems(Menu::MenuModel* menu) {
    OVRA_ASSERT_RETURN(menu);
    for (Menu::MenuItem* item : m_Menu->getItems()) menu->addMenuItem(item, -1);
}

bool CallSettingsToolbarHelper::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setSubMenuText();
    return QObject::event(event);
}

}  // namespace Utils
