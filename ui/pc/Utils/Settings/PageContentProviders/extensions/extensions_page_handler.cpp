#include "ui/pc/Utils/Settings/PageContentProviders/extensions/extensions_page_handler.h"

#include <QAbstractItemModel>

#include "ovra/core/assert.h"
#include "platform/corlen/api_provider/connector_data.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/extensions")

namespace Utils {
namespace Settings {

namespace {

using Config = Corlen::Configuration::Config;
using Corlen::ApiProvider::ConnectorData;
using Id = SettingsItemTextId;
using Type = SettingsItemType;

const char* const kConnectorProperty = "connector";
const char* const kApiProviderEnabled = "settings/api_provider_enabled";
const char* const kAllowConnectors = "settings/api_provider_allow_connectors";
const char* const kAcceptByDefault = "settings/api_connection_accept_by_default";
constexpr int kConnectorRole = 349;
// The model of the connectors installed, as the page lists them.
constexpr int kInstalledConnectors = 0;

// A stored value, or the configuration's when none is stored.
QVariant applicationValue(const char* key, const QVariant& fallback) {
    return Corlen::Settings(Corlen::Settings::Application).value(QLatin1String(key), fallback);
}

bool extensionsEnabled(const Corlen::Sessions::SessionManagerBase* manager) {
    const Config* config = manager ? manager->getConfig() : nullptr;
    const bool fallback = config && config->getValue(Config::ApiProviderEnabled).toBool();
    return applicationValue(kApiProviderEnabled, fallback).toBool();
}

QString allowedConnectors(const Corlen::Sessions::SessionManagerBase* manager) {
    const Config* config = manager ? manager->getConfig() : nullptr;
    const QString fallback = config ? config->getValue(Config::ApiProviderAllowConnectors).toString()
                                    : QStringLiteral("first-party");
    return applicationValue(kAllowConnectors, fallback).toString();
}

}  // namespace

ExtensionsPageHandler::ExtensionsPageHandler(QObject* apiController, QObject* parent)
    : PageContentProvider(parent),
      m_ApiController(qobject_cast<Corlen::ApiProvider::Controller*>(apiController)) {
    if (m_ApiController) m_ConnectorModel = m_ApiController->getModel(kInstalledConnectors);
}

ExtensionsPageHandler::~ExtensionsPageHandler() = default;

QList<SettingsItem*> ExtensionsPageHandler::getSectionContent(
    SettingsSectionType::Value section, const Corlen::Sessions::SessionManagerBase* manager,
    QObject* parent) {
    switch (section) {
    case SettingsSectionType::ContactsAndCalendars:
        return contactsAndCalendarsContent(manager, parent);
    case SettingsSectionType::ExtensionSettings:
        if (!extensionsEnabled(manager)) return {};
        return extensionSettingsContent(manager, parent);
    case SettingsSectionType::ManageExtensions:
        if (!extensionsEnabled(manager) || !m_ConnectorModel) return {};
        return manageExtensionsContent(parent);
    default:
        break;
    }
    OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);
    // Not reached: the assertion returns, which not every build's flow
    // analysis sees.
    return {};
}

QList<SettingsItem*> ExtensionsPageHandler::contactsAndCalendarsContent(
    const Corlen::Sessions::SessionManagerBase* manager, QObject* parent) {
    const struct {
        Id::Value id;
        const char* key;
        QList<Config::Attribute> needs;  // all of them
    } switches[] = {
        {Id::EnableOutlookContactSearch, "settings/outlook_search_enabled", {Config::OutlookContactSearchEnabled}},
        {Id::EnableOutlookCalendar, "settings/outlook_calendar_enabled",
         {Config::OutlookCalendarEnabled, Config::PresenceEnabled}},
    };
    QList<SettingsItem*> items;
    const Corlen::Settings user(Corlen::Settings::User);
    for (const auto& entry : switches) {
        bool configured = true;
        for (Config::Attribute attribute : entry.needs) configured = configured && anyConfigured(manager, {attribute});
        // The keys are made where the Outlook features are found.
        if (!configured || !user.contains(QLatin1String(entry.key))) continue;
        auto* item = new SettingsItem(Type::SwitchWithColumn, this, entry.id, parent);
        bindSwitchToSetting(item, Corlen::Settings::User, QLatin1String(entry.key), false, false, this);
        items << item;
    }
    return items;
}

QList<SettingsItem*> ExtensionsPageHandler::extensionSettingsContent(
    const Corlen::Sessions::SessionManagerBase* manager, QObject* parent) {
    auto* allow = new SettingsItem(Type::SwitchWithColumn, this, Id::Allow3rdPartyExtensions, parent);
    allow->setOn(allowedConnectors(manager) == QLatin1String("all"));
    auto* autoAnswer = new SettingsItem(Type::SwitchWithColumn, this, Id::AutoAnswerExtensionRequests, parent);
    bindSwitchToSetting(autoAnswer, Corlen::Settings::Application,
                        QStringLiteral("settings/api_connection_no_confirmation"), false, false, this);

    auto* answers = new SettingsItem(Type::RadioButtonGroup, this, Id::None, autoAnswer);
    autoAnswer->addChildItem(answers);
    const bool accept = applicationValue(kAcceptByDefault, true).toBool();
    auto* always = new SettingsItem(Type::RadioButton, this, Id::AlwaysAcceptExtensions, answers);
    always->setOn(accept);
    answers->addChildItem(always);
    auto* never = new SettingsItem(Type::RadioButton, this, Id::AlwaysDeclineExtensions, answers);
    never->setOn(!accept);
    answers->addChildItem(never);

    PONDREL_CONNECT_CHECK(4, connect(allow, SIGNAL(onChanged(bool)), this,
                                     SLOT(allow3rdPartyApplicationsToConnectClient(bool))));
    PONDREL_CONNECT_CHECK(4, connect(always, SIGNAL(onChanged(bool)), this, SLOT(alwaysAcceptExtensionChanged(bool))));
    PONDREL_CONNECT_CHECK(4, connect(never, SIGNAL(onChanged(bool)), this, SLOT(alwaysDeclineExtensionChanged(bool))));
    return {allow, autoAnswer};
}

QList<SettingsItem*> ExtensionsPageHandler::manageExtensionsContent(QObject* parent) {
    auto* help = new SettingsItem(Type::Label, this, Id::ManageExtensionsHelpText, parent);
    auto* connectors = new SettingsItem(Type::Column, this, Id::ConnectorName, parent);
    m_ConnectorsItem = connectors;
    extensionsAdded(QModelIndex(), 0, m_ConnectorModel->rowCount() - 1);
    PONDREL_CONNECT_CHECK(4, connect(m_ConnectorModel, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                                     SLOT(extensionsAdded(QModelIndex, int, int))));
    return {help, connectors};
}

void ExtensionsPageHandler::extensionsAdded(const QModelIndex&, int first, int last) {
    if (last < first || !m_ConnectorModel || !m_ConnectorsItem) return;
    for (int row = first; row <= last; ++row) {
        QObject* object = m_ConnectorModel->index(row, 0).data(kConnectorRole).value<QObject*>();
        if (auto* connector = qobject_cast<ConnectorData*>(object)) addConnectorEntry(connector);
    }
}

void ExtensionsPageHandler::addConnectorEntry(ConnectorData* connector) {
    PONDREL_CONNECT_CHECK(3, connect(connector, SIGNAL(changed(Corlen::ApiProvider::ConnectorData)), this,
                                     SLOT(connectorChanged())));
    auto* entry = new SettingsItem(Type::SwitchWithColumn, this, Id::ConnectorName, m_ConnectorsItem);
    entry->setOn(connector->getState() == ConnectorData::Accepted);
    entry->setProperty(kConnectorProperty, QVariant::fromValue(connector));
    PONDREL_CONNECT_CHECK(4, connect(entry, SIGNAL(onChanged(bool)), this, SLOT(extensionEnabledChanged(bool))));
    for (Id::Value id : {Id::ConnectorConnected, Id::ConnectorVendor, Id::ConnectorDescription, Id::ConnectorVersion}) {
        auto* label = new SettingsItem(Type::Label, this, id, entry);
        label->setProperty(kConnectorProperty, QVariant::fromValue(connector));
        entry->addChildItem(label);
    }
    m_ConnectorsItem->addChildItem(entry);
    // An entry never reads through a connector that is gone: it goes too.
    PONDREL_CONNECT_CHECK(3, connect(connector, &QObject::destroyed, entry, [entry] { delete entry; }));
}

ConnectorData* ExtensionsPageHandler::getConnectorFromItem(const SettingsItem& item) const {
    return qvariant_cast<ConnectorData*>(item.property(kConnectorProperty));
}

void ExtensionsPageHandler::allow3rdPartyApplicationsToConnectClient(bool allow) {
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QLatin1String(kAllowConnectors), allow ? QStringLiteral("all") : QStringLiteral("first-party"));
}

void ExtensionsPageHandler::alwaysAcceptExtensionChanged(bool on) {
    if (on) Corlen::Settings(Corlen::Settings::Application).setValue(QLatin1String(kAcceptByDefault), true);
}

void ExtensionsPageHandler::alwaysDeclineExtensionChanged(bool on) {
    if (on) Corlen::Settings(Corlen::Settings::Application).setValue(QLatin1String(kAcceptByDefault), false);
}

void ExtensionsPageHandler::extensionEnabledChanged(bool enabled) {
    const auto* item = qobject_cast<const SettingsItem*>(sender());
    ConnectorData* connector = item ? getConnectorFromItem(*item) : nullptr;
    if (connector) connector->setState(enabled ? ConnectorData::Accepted : ConnectorData::Rejected);
}

void ExtensionsPageHandler::connectorChanged() {
    auto* connector = qobject_cast<ConnectorData*>(sender());
    if (!connector || !m_ConnectorsItem) return;
    for (SettingsItem* entry : m_ConnectorsItem->childItems()) {
        if (getConnectorFromItem(*entry) != connector) continue;
        for (SettingsItem* label : entry->childItems()) emit label->descriptionChanged(label->getDescription());
        entry->setOn(connector->getState() == ConnectorData::Accepted);
        return;
    }
}

QString ExtensionsPageHandler::connectorText(SettingsItemTextId::Value id, const ConnectorData& connector) const {
    switch (id) {
    case Id::ConnectorName:
        return connector.getName();
    case Id::ConnectorConnected:
        return tr("Connected: %1").arg(connector.connected() ? tr("Yes") : tr("No"));
    case Id::ConnectorVendor:
        return tr("Vendor Name: %1").arg(connector.getVendor());
    case Id::ConnectorDescription:
        return tr("Description: %1").arg(connector.getDescription());
    case Id::ConnectorVersion:
        return tr("Version: %1").arg(connector.getVersion());
    default:
        return QString();
    }
}

QString ExtensionsPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
    case Id::None:
        return QString();
    case Id::EnableOutlookContactSearch:
        return tr("Enable Outlook contact search");
    case Id::EnableOutlookCalendar:
        return tr("Enable Outlook calendar");
    case Id::Allow3rdPartyExtensions:
        return tr("Allow 3rd party extensions");
    case Id::AutoAnswerExtensionRequests:
        return tr("Auto-answer requests");
    case Id::AlwaysAcceptExtensions:
        return tr("Always accept");
    case Id::AlwaysDeclineExtensions:
        return tr("Always decline");
    case Id::ManageExtensionsHelpText:
        return m_ConnectorsItem && !m_ConnectorsItem->childItems().isEmpty()
                   ? tr("Restart this application for changes to take effect.")
                   : tr("You have no extensions installed.");
    case Id::ConnectorName:
    case Id::ConnectorConnected:
    case Id::ConnectorVendor:
    case Id::ConnectorDescription:
    case Id::ConnectorVersion: {
        const ConnectorData* connector = getConnectorFromItem(item);
        return connector ? connectorText(item.getTextId(), *connector) : QString();
    }
    default:
        return PageContentProvider::getDescriptionText(item, refresh);
    }
}

}  // namespace Settings
}  // namespace Utils
