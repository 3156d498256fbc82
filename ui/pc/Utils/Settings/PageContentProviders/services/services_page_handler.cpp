#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"

#include <QEvent>

#include "ovra/core/assert.h"
#include "platform/corlen/contacts/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/services/call_center_agent_handler.h"
#include "platform/corlen/services/presence_rules_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/Helpers/ring_signal_choice.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/services")

namespace Utils {
namespace Settings {

namespace {

using Id = SettingsItemTextId;
using Helpers::RingSignalHelper;

const Helpers::RingSignalKeys kTeamTelephonySound{QStringLiteral("settings/sounds/defaultTeamTelephony"),
                                                  QStringLiteral("settings/playTeamTelephonyAlert")};

// The team telephony window's options, read by that window; each on by
// default.
const struct {
    Id::Value id;
    const char* key;
} kTeamTelephonySwitches[] = {
    {Id::ShowTeamTelephonyWindow, "settings/showTeamTelephonyWindow"},
    {Id::AlwaysOnTop, "settings/teamTelephonyWindowAlwaysOnTop"},
    {Id::OpenWhenTeamMemberRings, "settings/openTeamTelephonyWindowWhenLineRings"},
    {Id::BringToFrontWhenLineRings, "settings/bringTeamTelephonyWindowToFrontWhenRings"},
    {Id::AlwaysAskBeforeClosingWindow, "settings/closeTeamTelephonyWindow"},
};

}  // namespace

ServicesPageHandler::ServicesPageHandler(QObject* parent) : PageContentProvider(parent) {
    Utils::QObjectLanguageChange::Subscribe(this);
}

ServicesPageHandler::~ServicesPageHandler() {
    delete m_RulesHandler.data();
    qDeleteAll(m_Queues);
}

bool ServicesPageHandler::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        updateRingSignals();
        if (m_CallCenterAgentHandler) updateAgentStates();
    }
    return PageContentProvider::event(event);
}

// The queues' fetch on activation comes with the queues section.
void ServicesPageHandler::activate(bool active) {
    m_Active = active;
    sendPresenceRulesRequest();
}

QList<SettingsItem*> ServicesPageHandler::getSectionContent(SettingsSectionType::Value section,
                                                            const Corlen::Sessions::SessionManagerBase* manager,
                                                            QObject* parent) {
    m_RulesWatcher =
        new Utils::SessionStateWatcherEnabler(manager, Utils::SessionStateWatcherEnabler::XmppSubSession, this);
    m_QueuesWatcher =
        new Utils::SessionStateWatcherEnabler(manager, Utils::SessionStateWatcherEnabler::NoSubSession, this);
    switch (section) {
        case SettingsSectionType::TeamTelephony: return teamTelephonyItems(manager, parent);
        // Built with their own sections.
        case SettingsSectionType::PresenceRules:
        case SettingsSectionType::Queues: return {};
        default: OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);
    }
    return {};
}

QList<SettingsItem*> ServicesPageHandler::teamTelephonyItems(const Corlen::Sessions::SessionManagerBase* manager,
                                                             QObject* parent) {
    if (manager && manager->getCallController())
        PONDREL_CONNECT_CHECK(3, connect(manager->getCallController(), SIGNAL(activeCalls(bool)), this,
                                         SIGNAL(activeCalls(bool))));
    m_TeamTelephonyColumn = new SettingsItem(SettingsItemType::Column, this, Id::None, parent);
    const Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder> holder =
        manager ? manager->getBlfHolder() : Corlen::Utils::SharedPointer<Corlen::Sessions::BlfHolder>();
    if (holder) {
        if (Corlen::Contacts::BlfController* controller = holder->blfController())
            connectBlfController(controller);
        else
            PONDREL_CONNECT_CHECK(3, connect(holder.data(), SIGNAL(blfControllerAvailable(bool)), this,
                                             SLOT(blfControllerAvailable())));
    }
    return {m_TeamTelephonyColumn};
}

void ServicesPageHandler::connectBlfController(Corlen::Contacts::BlfController* controller) {
    // Unique: the holder may announce the same controller again.
    connect(controller, SIGNAL(monitoredListAvailable(bool)), this, SLOT(blfControllerReady(bool)),
            Qt::UniqueConnection);
}

void ServicesPageHandler::blfControllerAvailable() {
    auto* holder = qobject_cast<Corlen::Sessions::BlfHolder*>(sender());
    if (holder && holder->blfController()) connectBlfController(holder->blfController());
}

void ServicesPageHandler::blfControllerReady(bool available) {
    OVRA_ASSERT_RETURN(m_TeamTelephonyColumn);
    SettingsItem* column = m_TeamTelephonyColumn;
    if (!available) {
        column->deleteLater();
        return;
    }
    const QList<SettingsItem*> old = column->childItems();
    for (int i = old.size() - 1; i >= 0; --i) {
        column->removeChildItem(old.at(i));
        delete old.at(i);
    }
    for (const auto& option : kTeamTelephonySwitches) {
        auto* item = new SettingsItem(SettingsItemType::SwitchWithColumn, this, option.id, column);
        bindSwitchToSetting(item, Corlen::Settings::User, QLatin1String(option.key), true, false, this);
        column->addChildItem(item);
    }
    m_XmlRingSignals.clear();
    RingSignalHelper::parseSoundsXml(m_XmlRingSignals);
    updateRingSignals();

    column->addChildItem(
        Helpers::ringSignalRow(this, Id::ChooseSoundLabel, Id::ChooseSound, Id::ChooseSoundPlayButton, column));
}

void ServicesPageHandler::updateRingSignals() {
    RingSignalHelper::updateRingSignalList(m_RingSignals, m_CurrentRingSignal, m_XmlRingSignals,
                                           kTeamTelephonySound.file, kTeamTelephonySound.enabled);
    emit ringSignalsChanged(RingSignalHelper::ringSignalsToDisplayNameList(m_RingSignals));
    emit ringSignalChanged(m_CurrentRingSignal);
}

void ServicesPageHandler::ringSignalFileSelected(QUrl url) {
    if (Helpers::chooseRingSignalFile(url, kTeamTelephonySound, m_CurrentRingSignal)) updateRingSignals();
}

void ServicesPageHandler::playRingSignal() { Helpers::previewRingSignal(m_CurrentRingSignal, m_RingSignals, this); }

// The availability rules section; built with that section.
void ServicesPageHandler::presenceRulesTransactionStateChanged() {}
void ServicesPageHandler::presenceRuleChanged() {}
void ServicesPageHandler::sendPresenceRulesRequest() {}

// The call-centre queues section; built with that section.
void ServicesPageHandler::callCenterServiceAssigned(bool) {}
void ServicesPageHandler::callCenterQueuesReceived(QList<Corlen::Services::CallCenterAgentQueue*>) {}
void ServicesPageHandler::callCenterQueueNameReceived(const QString&, const QString&) {}
void ServicesPageHandler::addCallCenterAgentItems() {}
void ServicesPageHandler::queuesStateChanged() {}
void ServicesPageHandler::uploadCallCenterDetails() {}
void ServicesPageHandler::callCenterAgentDataPublished(bool) {}
void ServicesPageHandler::updateAgentStates() {}

QString ServicesPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::ShowTeamTelephonyWindow: return tr("Show window");
        case Id::AlwaysOnTop: return tr("Set to be Always on Top");
        case Id::OpenWhenTeamMemberRings: return tr("Open when a team member rings");
        case Id::BringToFrontWhenLineRings: return tr("Bring to front when line rings");
        case Id::AlwaysAskBeforeClosingWindow: return tr("Always ask before closing window");
        case Id::ChooseSoundLabel: return tr("Ring signal for team member line");
        case Id::ChooseSoundPlayButton: return tr("Play");
        case Id::ChooseSound:
        case Id::None: return QString();
        default:
            textIdAssertion(refresh, Q_FUNC_INFO, item.getTextId());
            return QString();
    }
}

QString ServicesPageHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    textIdAssertion(refresh, Q_FUNC_INFO, item.getErrorTextId());
    return QString();
}

QString ServicesPageHandler::getText(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::ChooseSound) return m_CurrentRingSignal;
    textIdAssertion(refresh, Q_FUNC_INFO, item.getTextId());
    return QString();
}

bool ServicesPageHandler::setText(const SettingsItem& item, const QString& text) {
    if (item.getTextId() != Id::ChooseSound) {
        textIdAssertion(false, Q_FUNC_INFO, item.getTextId());
        return false;
    }
    if (!Helpers::chooseRingSignal(text, m_RingSignals, kTeamTelephonySound, m_CurrentRingSignal))
        emit openFileDialog(tr("Open Sound File"), QString(), {tr("Sound files (*.wav)")});
    return true;
}

QStringList ServicesPageHandler::getValues(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::ChooseSound) return RingSignalHelper::ringSignalsToDisplayNameList(m_RingSignals);
    textIdAssertion(refresh, Q_FUNC_INFO, item.getTextId());
    return QStringList();
}

}  // namespace Settings
}  // namespace Utils
