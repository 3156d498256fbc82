#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"

#include <QEvent>
#include <QRegExp>

#include "ovra/core/assert.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/account_settings/presence_rules_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/Helpers/ring_signal_choice.h"
#include "ui/pc/Utils/Settings/clear_child_items.h"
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

using Rule = Corlen::Services::PresenceRulesData;
using Agent = Corlen::Services::CallCenterAgentHandler;
using Queue = Corlen::Services::CallCenterAgentQueue;

// The dynamic property by which a queue row's items hold their queue.
const char kQueueProperty[] = "queue";

// Per availability state: its group, its three choices (no rules, forward
// to, silent alert) and the forward-to number field.
struct RuleState {
    int state;
    Id::Value group;
    Id::Value noRules;
    Id::Value forwardTo;
    Id::Value silentAlert;
    Id::Value number;
};

const RuleState kRuleStates[] = {
    {12, Id::PresenceRuleAvailable, Id::PresenceRuleAvailableNoRules, Id::PresenceRuleAvailableForwardTo,
     Id::PresenceRuleAvailableSilentAlertMode, Id::PresenceRuleAvailableForwardToSetNumber},
    {7, Id::PresenceRuleAway, Id::PresenceRuleAwayNoRules, Id::PresenceRuleAwayForwardTo,
     Id::PresenceRuleAwaySilentAlertMode, Id::PresenceRuleAwayForwardToSetNumber},
    {19, Id::PresenceRuleBusy, Id::PresenceRuleBusyNoRules, Id::PresenceRuleBusyForwardTo,
     Id::PresenceRuleBusySilentAlertMode, Id::PresenceRuleBusyForwardToSetNumber},
    {2, Id::PresenceRuleOffline, Id::PresenceRuleOfflineNoRules, Id::PresenceRuleOfflineForwardTo,
     Id::PresenceRuleOfflineSilentAlertMode, Id::PresenceRuleOfflineForwardToSetNumber},
};

// What the service platform accepts as a forward-to target: SIP, SIPS or TEL
// addresses and runs of digits, stars, hashes and hyphens.
const char kForwardNumberPattern[] = R"re((^(sip|sips|tel):([a-zA-Z0-9@.+;=\-]*)|[+]?[\d*#-])*)re";

const char kNoNumberLine[] = "no action was set, possibly enabled forward to number but there is no number yet";

const RuleState* ruleStateOf(int state) {
    for (const RuleState& row : kRuleStates)
        if (row.state == state) return &row;
    return nullptr;
}

// The action a choice or number field stands for; NoAction for other ids.
Rule::PresenceAction actionOf(Id::Value id) {
    for (const RuleState& row : kRuleStates) {
        if (id == row.forwardTo || id == row.number) return Rule::ForwardTo;
        if (id == row.noRules) return Rule::NoRules;
        if (id == row.silentAlert) return Rule::SilentAlertMode;
    }
    return Rule::NoAction;
}

// A rule's action shows on its choice; 0 shows as no rules.
bool choiceIsOn(Id::Value choice, Rule::PresenceAction action) {
    const Rule::PresenceAction shown = action == Rule::NoAction ? Rule::NoRules : action;
    return actionOf(choice) == shown;
}

QList<Rule*> rulesOf(Corlen::Services::PresenceRulesHandler* handler) {
    auto* model = qobject_cast<Corlen::Models::PresenceRules*>(handler->getModel());
    return model ? model->list() : QList<Rule*>();
}

// The description of a rule id; empty for other ids.
QString ruleDescription(Id::Value id) {
    if (id == Id::PresenceRulesHelpText)
        return ServicesPageHandler::tr(
            "You can choose actions to trigger when your availability changes. These automatic changes will only "
            "happen if you have not set these actions manually elsewhere.");
    for (const RuleState& row : kRuleStates) {
        if (id == row.noRules) return ServicesPageHandler::tr("No rules");
        if (id == row.forwardTo) return ServicesPageHandler::tr("Forward to");
        if (id == row.number) return ServicesPageHandler::tr("Set number");
        if (id == row.silentAlert) return ServicesPageHandler::tr("Silent alert mode");
    }
    switch (id) {
        case Id::PresenceRuleAvailable: return ServicesPageHandler::tr("Available");
        case Id::PresenceRuleAway: return ServicesPageHandler::tr("Away");
        case Id::PresenceRuleBusy: return ServicesPageHandler::tr("Busy");
        case Id::PresenceRuleOffline: return ServicesPageHandler::tr("Offline");
        default: return QString();
    }
}

bool isForwardNumber(Id::Value id) {
    for (const RuleState& row : kRuleStates)
        if (id == row.number) return true;
    return false;
}

}  // namespace

ServicesPageHandler::ServicesPageHandler(QObject* parent) : PageContentProvider(parent) {
    qRegisterMetaType<QPointer<Queue>>();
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

void ServicesPageHandler::activate(bool active) {
    m_Active = active;
    sendPresenceRulesRequest();
    if (active && m_QueuesColumn && m_CallCenterAgentHandler) {
        m_QueuesColumn->setWaiting(true);
        m_CallCenterAgentHandler->fetchCallCenterAgentDetails();
    }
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
        case SettingsSectionType::PresenceRules: return presenceRulesItems(manager, parent);
        case SettingsSectionType::Queues: return queuesItems(manager, parent);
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
    clearChildItems(column);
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

QList<SettingsItemTextId::Value> ServicesPageHandler::presenceRuleStateToSubItemTextIds(int state) const {
    const RuleState* row = ruleStateOf(state);
    if (!row) {
        OVRA_CHECK(false);
        return {};
    }
    return {row->noRules, row->forwardTo, row->silentAlert};
}

Corlen::Services::PresenceRulesHandler* ServicesPageHandler::createRulesHandler(
    Corlen::Sessions::SessionManagerBase* session) {
    return new Corlen::Services::PresenceRulesHandler(session, this);
}

QList<SettingsItem*> ServicesPageHandler::presenceRulesItems(const Corlen::Sessions::SessionManagerBase* manager,
                                                             QObject* parent) {
    delete m_RulesHandler.data();
    m_RulesHandler = createRulesHandler(const_cast<Corlen::Sessions::SessionManagerBase*>(manager));
    PONDREL_CONNECT_CHECK(3, connect(m_RulesHandler, SIGNAL(transactionStateChanged()), this,
                                     SLOT(presenceRulesTransactionStateChanged())));
    PONDREL_CONNECT_CHECK(5, connect(this, SIGNAL(requestPresenceRules()), m_RulesHandler,
                                     SLOT(requestPresenceRules()), Qt::QueuedConnection));
    m_RulesHandler->resetModel();
    m_RuleItems.clear();
    m_RuleRecords.clear();

    m_RulesColumn = new SettingsItem(SettingsItemType::Column, this, Id::PresenceRulesHelpText, parent);
    m_RulesColumn->setEnabled(m_RulesWatcher->enabled());
    m_RulesWatcher->connect(m_RulesColumn.data());
    PONDREL_CONNECT_CHECK(3, connect(m_RulesColumn, SIGNAL(enabledChanged(bool)), this,
                                     SLOT(sendPresenceRulesRequest())));
    m_RulesColumn->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::PresenceRulesHelpText, parent));
    for (Rule* record : rulesOf(m_RulesHandler)) {
        const RuleState* row = ruleStateOf(record->state());
        if (!row) OVRA_CHECK(false);
        auto* group = new SettingsItem(SettingsItemType::RadioButtonGroup, this,
                                       row ? row->group : Id::PresenceRulesHelpText, parent);
        for (Id::Value choiceId : presenceRuleStateToSubItemTextIds(record->state())) {
            const bool forwardTo = choiceId == row->forwardTo;
            auto* choice = new SettingsItem(forwardTo ? SettingsItemType::RadioButtonWithEdit
                                                      : SettingsItemType::RadioButton,
                                            this, choiceId, group);
            m_RuleItems.insert(choiceId, choice);
            const bool on = choiceIsOn(choiceId, record->action());
            if (forwardTo) {
                auto* number = new SettingsItem(SettingsItemType::InputField, this, row->number, choice);
                number->setEnabled(on);
                number->setOn(true);
                number->setValue(record->param());
                number->setValidatorRegExp(QRegExp(QLatin1String(kForwardNumberPattern), Qt::CaseSensitive,
                                                   QRegExp::RegExp));
                PONDREL_CONNECT_CHECK(4, connect(number, SIGNAL(valueEdited(QString)), this,
                                                 SLOT(presenceRuleChanged())));
                choice->addChildItem(number);
                m_RuleItems.insert(row->number, number);
                PONDREL_CONNECT_CHECK(5, connect(choice, SIGNAL(onChanged(bool)), number, SLOT(setEnabled(bool))));
            }
            choice->setOn(on);
            PONDREL_CONNECT_CHECK(3, connect(choice, SIGNAL(onChanged(bool)), this, SLOT(presenceRuleChanged())));
            group->addChildItem(choice);
        }
        m_RulesColumn->addChildItem(group);
    }
    return {m_RulesColumn};
}

void ServicesPageHandler::sendPresenceRulesRequest() {
    if (!m_Active || !m_RulesColumn || !m_RulesColumn->isEnabled() || !m_RulesHandler) return;
    m_RulesColumn->setWaiting(true);
    m_RulesHandler->requestPresenceRules();
}

void ServicesPageHandler::presenceRulesTransactionStateChanged() {
    if (!m_RulesColumn || !m_RulesHandler) return;
    switch (m_RulesHandler->transactionState()) {
        case 2: emit requestPresenceRules(); return;
        case 4: break;
        default: return;
    }
    for (Rule* record : rulesOf(m_RulesHandler)) {
        const RuleState* row = ruleStateOf(record->state());
        for (Id::Value choiceId : presenceRuleStateToSubItemTextIds(record->state())) {
            if (choiceId == row->forwardTo) {
                if (SettingsItem* number = m_RuleItems.value(row->number)) {
                    number->setValue(record->param());
                    m_RuleRecords.insert(number, record);
                }
            }
            if (SettingsItem* choice = m_RuleItems.value(choiceId)) {
                choice->setOn(choiceIsOn(choiceId, record->action()));
                m_RuleRecords.insert(choice, record);
            }
        }
    }
    m_RulesColumn->setWaiting(false);
}

void ServicesPageHandler::presenceRuleChanged() {
    if (!m_RulesColumn || !m_RulesHandler) return;
    if (m_RulesColumn->isWaiting()) {
        OVRA_INFO << "Not going to send rules since we are applying received rules";
        return;
    }
    auto* item = qobject_cast<SettingsItem*>(sender());
    OVRA_ASSERT_RETURN(item);
    if (!item->isOn()) {
        OVRA_INFO << "item is not on so we don't need to change anything since some other item was set on and we "
                     "handle that";
        return;
    }
    const Id::Value id = m_RuleItems.key(item, Id::None);
    auto* record = qobject_cast<Rule*>(m_RuleRecords.value(item).data());
    if (!record) return;
    const RuleState* row = ruleStateOf(record->state());
    if (!row) OVRA_ASSERT_RETURN(false);
    const QString number = m_ForwardNumbers.value(row->number);
    const Rule::PresenceAction action = actionOf(id);
    if (action == Rule::NoAction) OVRA_ASSERT_RETURN(false);
    if ((action == Rule::ForwardTo && number.isEmpty()) ||
        (action == record->action() && record->param() == number)) {
        OVRA_INFO << kNoNumberLine;
        return;
    }
    m_RulesColumn->setWaiting(true);
    record->setAction(action);
    if (record->hasParam()) record->setParam(number);
    m_RulesHandler->setPresenceRules();
}

QList<SettingsItem*> ServicesPageHandler::queuesItems(const Corlen::Sessions::SessionManagerBase* manager,
                                                      QObject* parent) {
    m_CallCenterAgentHandler = manager ? manager->getCallCenterAgentHandler() : nullptr;
    if (!m_CallCenterAgentHandler) return {};
    m_QueuesColumn = new SettingsItem(SettingsItemType::Column, this, Id::ShowQueuesWindow, parent);
    m_QueuesWatcher->connect(m_QueuesColumn.data());
    m_QueuesColumn->setWaiting(true);
    Agent* agent = m_CallCenterAgentHandler;
    PONDREL_CONNECT_CHECK(3, connect(agent, SIGNAL(callCenterQueuesParsed(QList<Corlen::Services::CallCenterAgentQueue*>)),
                                     this, SLOT(callCenterQueuesReceived(QList<Corlen::Services::CallCenterAgentQueue*>))));
    PONDREL_CONNECT_CHECK(3, connect(agent, SIGNAL(callCenterAgentQueueNameReceived(QString, QString)), this,
                                     SLOT(callCenterQueueNameReceived(QString, QString))));
    PONDREL_CONNECT_CHECK(3, connect(agent, SIGNAL(allQueueNamesReceived()), this, SLOT(addCallCenterAgentItems())));
    PONDREL_CONNECT_CHECK(4, connect(agent, SIGNAL(callCenterAgentDataPublished(bool)), this,
                                     SLOT(callCenterAgentDataPublished(bool))));
    if (agent->isServiceAssigned())
        agent->fetchCallCenterAgentDetails();
    else
        PONDREL_CONNECT_CHECK(5, connect(agent, SIGNAL(callCenterServiceAssigned(bool)), this,
                                         SLOT(callCenterServiceAssigned(bool))));
    return {m_QueuesColumn};
}

void ServicesPageHandler::callCenterServiceAssigned(bool assigned) {
    if (assigned && m_CallCenterAgentHandler) {
        m_CallCenterAgentHandler->fetchCallCenterAgentDetails();
        return;
    }
    if (m_QueuesColumn) m_QueuesColumn->deleteLater();
}

void ServicesPageHandler::callCenterQueuesReceived(QList<Corlen::Services::CallCenterAgentQueue*> queues) {
    qDeleteAll(m_Queues);
    m_Queues = queues;
}

void ServicesPageHandler::callCenterQueueNameReceived(const QString& serviceUserId, const QString& name) {
    for (Queue* queue : m_Queues) {
        if (queue->getServiceUserId() == serviceUserId) {
            queue->setQueueName(name);
            return;
        }
    }
}

void ServicesPageHandler::addCallCenterAgentItems() {
    OVRA_ASSERT_RETURN(m_QueuesColumn && m_CallCenterAgentHandler);
    SettingsItem* column = m_QueuesColumn;
    clearChildItems(column);
    column->setErrorTextId(Id::NoError);
    if (!m_CallCenterAgentHandler->getIsOnlyBasicAgent()) {
        updateAgentStates();
        QString current = m_CallCenterAgentHandler->getCurrentACDStatus();
        const QString code = m_CallCenterAgentHandler->getCurrentACDUnavailableCode();
        if (!code.isEmpty())
            current = QStringLiteral("%1: %2").arg(current, m_CallCenterAgentHandler->getACDUnavailableCodes().value(code));
        for (int i = 0; i < m_AgentStates.size(); ++i) {
            if (m_AgentStates.at(i).stateKey == current) {
                m_CurrentAgentState = i;
                break;
            }
        }
        auto* states = new SettingsItem(SettingsItemType::DropDown, this, Id::QueuesStates, column);
        column->addChildItem(states);
        PONDREL_CONNECT_CHECK(3, connect(states, SIGNAL(valueEdited(QString)), this, SLOT(queuesStateChanged())));
        auto* status = new SettingsItem(SettingsItemType::Label, this, Id::QueuesStatusText, column);
        column->addChildItem(status);
        PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(queuesStatusChanged(QString)), status,
                                         SIGNAL(descriptionChanged(QString))));
    }
    if (m_Queues.isEmpty()) {
        column->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::NoQueuesAssigned, column));
    } else {
        auto* lines = new SettingsItem(SettingsItemType::Column, this, Id::None, column);
        for (Queue* queue : m_Queues) {
            const QVariant held = QVariant::fromValue(QPointer<Queue>(queue));
            auto* row = new SettingsItem(SettingsItemType::SideBySideItems, this, Id::None, lines);
            auto* name = new SettingsItem(SettingsItemType::Label, this, Id::QueuesLineName, row);
            name->setWidthRatio(0.7);
            name->setProperty(kQueueProperty, held);
            row->addChildItem(name);
            auto* availability = new SettingsItem(SettingsItemType::DropDown, this, Id::QueuesLineAvailability, row);
            availability->setWidthRatio(0.3);
            availability->setProperty(kQueueProperty, held);
            availability->setEnabled(queue->getIsLogOffAllowed());
            PONDREL_CONNECT_CHECK(3, connect(availability, SIGNAL(valueEdited(QString)), this,
                                             SLOT(uploadCallCenterDetails())));
            row->addChildItem(availability);
            lines->addChildItem(row);
        }
        column->addChildItem(lines);
    }
    column->setWaiting(false);
}

void ServicesPageHandler::updateAgentStates() {
    OVRA_ASSERT_RETURN(m_CallCenterAgentHandler);
    m_AgentStates.clear();
    m_AgentStates << AgentState{Agent::sACDStateSignIn, tr("Sign-In"),
                                tr("You have signed in, but are not yet ready to receive calls.")}
                  << AgentState{Agent::sACDStateAvailable, tr("Available"), tr("You are ready to receive calls.")};
    const QString unavailableName = tr("Unavailable");
    const QString unavailableDescription = tr("You are not available to receive calls.");
    if (!m_CallCenterAgentHandler->getAgentUnavailableCodesRequired())
        m_AgentStates << AgentState{Agent::sACDStateUnavailable, unavailableName, unavailableDescription};
    m_AgentStates << AgentState{Agent::sACDStateWrapUp, tr("Wrap-Up"),
                                tr("You are wrapping up and not available to receive calls.")}
                  << AgentState{Agent::sACDStateSignOut, tr("Sign-Out"), tr("You are signed out and will not receive calls.")};
    for (const QString& reason : m_CallCenterAgentHandler->getACDUnavailableCodes().values())
        m_AgentStates << AgentState{QStringLiteral("%1: %2").arg(Agent::sACDStateUnavailable, reason),
                                    tr("%1: %2").arg(unavailableName, reason),
                                    tr("%1: %2").arg(unavailableDescription, reason)};
}

QString ServicesPageHandler::getCurrentQueuesStateDescription() const {
    return currentAgentState() ? currentAgentState()->description : QString();
}

const ServicesPageHandler::AgentState* ServicesPageHandler::currentAgentState() const {
    if (m_CurrentAgentState < 0 || m_CurrentAgentState >= m_AgentStates.size()) return nullptr;
    return &m_AgentStates.at(m_CurrentAgentState);
}

Corlen::Services::CallCenterAgentQueue* ServicesPageHandler::getCallCenterQueueFromItem(const SettingsItem& item) const {
    return item.property(kQueueProperty).value<QPointer<Queue>>().data();
}

void ServicesPageHandler::queuesStateChanged() {
    emit queuesStatusChanged(getCurrentQueuesStateDescription());
    uploadCallCenterDetails();
}

void ServicesPageHandler::uploadCallCenterDetails() {
    OVRA_ASSERT_RETURN(m_CallCenterAgentHandler && m_QueuesColumn);
    m_QueuesColumn->setWaiting(true);
    QString state = currentAgentState() ? currentAgentState()->stateKey : QString();
    QString code;
    const int reasonAt = state.indexOf(QLatin1String(": "));
    if (reasonAt >= 0) {
        const QString reason = state.mid(reasonAt + 2);
        const QMap<QString, QString> codes = m_CallCenterAgentHandler->getACDUnavailableCodes();
        for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
            if (it.value() == reason) {
                code = it.key();
                break;
            }
        }
        state = state.left(reasonAt);
    } else if (state == QLatin1String("Unavailable")) {
        code = m_CallCenterAgentHandler->getDefaultUnavailableReason();
    }
    m_CallCenterAgentHandler->putCallCenterAgentDetails(state, code, m_Queues);
}

void ServicesPageHandler::callCenterAgentDataPublished(bool published) {
    OVRA_ASSERT_RETURN(m_QueuesColumn);
    m_QueuesColumn->setWaiting(false);
    m_QueuesColumn->setErrorTextId(published ? Id::NoError : Id::QueuesPublishFailed);
}

QString ServicesPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::ShowTeamTelephonyWindow: return tr("Show window");
        case Id::AlwaysOnTop: return tr("Set to be Always on Top");
        case Id::OpenWhenTeamMemberRings: return tr("Open when a team member rings");
        case Id::BringToFrontWhenLineRings: return tr("Bring to front when line rings");
        case Id::AlwaysAskBeforeClosingWindow: return tr("Always ask before closing window");
        case Id::ChooseSoundLabel: return tr("Ring signal for team member line");
        case Id::ChooseSoundPlayButton: return tr("Play");
        case Id::ShowQueuesWindow: return tr("Show Window");
        case Id::NoQueuesAssigned: return tr("No queues assigned");
        case Id::QueuesStatusText: return getCurrentQueuesStateDescription();
        case Id::QueuesLineName: {
            const Queue* queue = getCallCenterQueueFromItem(item);
            if (!queue) return QString();
            const QString name = queue->getQueueName().isEmpty() ? queue->getServiceUserId() : queue->getQueueName();
            return name + QLatin1Char('\n') + queue->getPhoneNumber();
        }
        case Id::QueuesStates:
        case Id::QueuesLineAvailability:
        case Id::ChooseSound:
        case Id::None: return QString();
        default:
            break;
    }
    const QString rule = ruleDescription(item.getTextId());
    if (rule.isEmpty()) textIdAssertion(refresh, Q_FUNC_INFO, item.getTextId());
    return rule;
}

QString ServicesPageHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    if (item.getErrorTextId() == Id::QueuesPublishFailed)
        return tr("Error: There was an error saving your changes. Please try again later or contact your system "
                  "administrator",
                  "ERROR");
    return PageContentProvider::getErrorText(item, refresh);
}

QString ServicesPageHandler::getText(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::ChooseSound) return m_CurrentRingSignal;
    if (isForwardNumber(item.getTextId())) return m_ForwardNumbers.value(item.getTextId());
    if (item.getTextId() == Id::QueuesStates) return currentAgentState() ? currentAgentState()->name : QString();
    if (item.getTextId() == Id::QueuesLineAvailability) {
        const Queue* queue = getCallCenterQueueFromItem(item);
        if (!queue) return QString();
        return queue->getAvailable() ? tr("In") : tr("Out");
    }
    return PageContentProvider::getText(item, refresh);
}

bool ServicesPageHandler::setText(const SettingsItem& item, const QString& text) {
    if (isForwardNumber(item.getTextId())) {
        m_ForwardNumbers.insert(item.getTextId(), text);
        return true;
    }
    if (item.getTextId() == Id::QueuesStates) {
        for (int i = 0; i < m_AgentStates.size(); ++i) {
            if (m_AgentStates.at(i).name != text) continue;
            const bool changed = i != m_CurrentAgentState;
            m_CurrentAgentState = i;
            return changed;
        }
        return true;
    }
    if (item.getTextId() == Id::QueuesLineAvailability) {
        Queue* queue = getCallCenterQueueFromItem(item);
        if (!queue) return true;
        const bool available = text == tr("In");
        if (available == queue->getAvailable()) return false;
        queue->setAvailable(available);
        return true;
    }
    if (item.getTextId() != Id::ChooseSound) {
        return PageContentProvider::setText(item, text);
    }
    if (!Helpers::chooseRingSignal(text, m_RingSignals, kTeamTelephonySound, m_CurrentRingSignal))
        emit openFileDialog(tr("Open Sound File"), QString(), {tr("Sound files (*.wav)")});
    return true;
}

QStringList ServicesPageHandler::getValues(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::ChooseSound) return RingSignalHelper::ringSignalsToDisplayNameList(m_RingSignals);
    if (item.getTextId() == Id::QueuesStates) {
        QStringList names;
        for (const AgentState& state : m_AgentStates) names << state.name;
        return names;
    }
    if (item.getTextId() == Id::QueuesLineAvailability)
        return getCallCenterQueueFromItem(item) ? QStringList{tr("In"), tr("Out")} : QStringList();
    return PageContentProvider::getValues(item, refresh);
}

}  // namespace Settings
}  // namespace Utils
