#include "ui/pc/Utils/Settings/PageContentProviders/outgoing_calls/outgoing_calls_handler.h"

#include "ovra/core/assert.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/call_settings_object.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/PageContentProviders/call_service_switch.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/outgoing_calls")

namespace Utils {
namespace Settings {

namespace {

using Id = SettingsItemTextId;
using Service = Corlen::Services::CallSettingsObject;
using Config = Corlen::Configuration::Config;

const char kHighlightToCallKey[] = "settings/highlightToCall/enabled";
const char kProductName[] = "Pondrel";

}  // namespace

OutgoingCallsHandler::OutgoingCallsHandler(QObject* parent) : PageContentProvider(parent) {}

void OutgoingCallsHandler::activate(bool active) {
    if (active && m_CallSettingsHandler) m_CallSettingsHandler->fetchAllServicesContents();
}

QList<SettingsItem*> OutgoingCallsHandler::getSectionContent(SettingsSectionType::Value type,
                                                             const Corlen::Sessions::SessionManagerBase* manager,
                                                             QObject* parent) {
    OVRA_ASSERT_RETURN_STATIC(type == SettingsSectionType::OutgoingCalls, QList<SettingsItem*>);
    m_SessionStateWatcher =
        new Utils::SessionStateWatcherEnabler(manager, Utils::SessionStateWatcherEnabler::NoSubSession, this);
    m_CallSettingsHandler = manager ? manager->getCallSettingsHandler() : nullptr;

    QList<SettingsItem*> items;
    if (Service* callback = m_CallSettingsHandler ? m_CallSettingsHandler->getCallSettingsObject(Service::AutomaticCallback) : nullptr)
        items << serviceSwitch(callback, Id::AutomaticCallback, Id::AutomaticCallbackError, parent);
    if (anyConfigured(manager, {Config::AudioEnabled, Config::CallFromPhoneEnabled}))
        items << highlightToCall(manager, parent);
    if (Service* hide = m_CallSettingsHandler ? m_CallSettingsHandler->getCallSettingsObject(Service::HideNumber) : nullptr)
        items << serviceSwitch(hide, Id::HideNumber, Id::HideNumberError, parent);
    return items;
}

SettingsItem* OutgoingCallsHandler::serviceSwitch(Service* object, Id::Value id, Id::Value errorId, QObject* parent) {
    auto* item = new SettingsItem(SettingsItemType::SwitchWithColumn, this, id, parent);
    bindCallServiceSwitch(item, object, errorId);
    m_SessionStateWatcher->connect(item);
    return item;
}

// A local preference: the reconnection watcher leaves it alone.
SettingsItem* OutgoingCallsHandler::highlightToCall(const Corlen::Sessions::SessionManagerBase* manager,
                                                    QObject* parent) {
    auto* item = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::HighlightCall, parent);
    bindSwitchToSetting(item, Corlen::Settings::User, QLatin1String(kHighlightToCallKey), false, false, this);
    Corlen::Services::ShortcutDialController* controller = manager->getShortcutDialController();
    if (controller)
        PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(onChanged(bool)), controller, SIGNAL(shortcutKeySequenceChanged())));
    item->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::HighlightCallHelpText, item));
    auto* link = new SettingsItem(SettingsItemType::Link, this, Id::HighlightCallServicesLinkText, item);
    connect(link, &SettingsItem::clicked, controller ? static_cast<QObject*>(controller) : link,
            &Corlen::Services::ShortcutDialController::openSystemServices);
    item->addChildItem(link);
    return item;
}

QString OutgoingCallsHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::AutomaticCallback: return tr("Automatic Callback");
        case Id::HighlightCall: return tr("Highlight to Call");
        case Id::HighlightCallHelpText:
            return tr("With a shortcut key, you can automatically call numbers you\u2019ve selected in text. To set a "
                      "shortcut key, go to the Keyboard options in System Preferences. Select Shortcuts > Services > "
                      "Text > Call With %1 The shortcut key combination must include the Command key (\u2318).")
                .arg(QLatin1String(kProductName));
        case Id::HighlightCallServicesLinkText: return tr("Open system preferences");
        case Id::HideNumber: return tr("Block My Caller ID");
        default:
            return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString OutgoingCallsHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    switch (item.getErrorTextId()) {
        case Id::NoError: return QString();
        case Id::AutomaticCallbackError:
        case Id::HideNumberError: {
            const Service* service = getCallSettingsObjectForTextId(item.getErrorTextId());
            if (!service) return QString();
            int code = 0;
            QString text;
            const int kind = service->getError(code, text);
            //: ERROR DESCRIPTION GENERIC NETWORK ERROR with Error Code: %1
            return serviceErrorText(kind, text, tr("Error Code: %1").arg(code));
        }
        default:
            return PageContentProvider::getErrorText(item, refresh);
    }
}

Service* OutgoingCallsHandler::getCallSettingsObjectForTextId(Id::Value id) const {
    OVRA_ASSERT_RETURN_VALUE(m_CallSettingsHandler, nullptr);
    switch (id) {
        case Id::AutomaticCallback:
        case Id::AutomaticCallbackError: return m_CallSettingsHandler->getCallSettingsObject(Service::AutomaticCallback);
        case Id::HideNumber:
        case Id::HideNumberError: return m_CallSettingsHandler->getCallSettingsObject(Service::HideNumber);
        default: return nullptr;
    }
}

}  // namespace Settings
}  // namespace Utils
