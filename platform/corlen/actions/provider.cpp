#include "platform/corlen/actions/provider.h"

#include <QAction>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"

namespace Corlen {
namespace Actions {

Provider::Provider(const Configuration::Config* config, QObject* parent)
    : QAbstractListModel(parent), m_Config(config) {}

Provider::~Provider() = default;

void Provider::setAcceptedActions(const QList<int>& ids, bool accept) {
    m_Accepted = ids;
    m_LimitToAccepted = accept;
    rebuild();
}

void Provider::setActionSource(Source* source) {
    if (m_Source) disconnect(m_Source, nullptr, this, nullptr);
    m_Source = source;
    if (source) {
        connect(source, &Source::actionsChanged, this, &Provider::rebuild);
        connect(source, &QObject::destroyed, this, &Provider::rebuild);
    }
    rebuild();
}

Action* Provider::getActionById(int id) const {
    for (Action* action : m_Actions)
        if (action->getId() == id) return action;
    return nullptr;
}

bool Provider::allowsAction(int id) const {
    if (!passesFilters(id)) return false;
    for (const QPointer<const Enabler>& enabler : m_Enablers)
        if (enabler && !enabler->isEnabled(id)) return false;
    return true;
}

bool Provider::passesFilters(int id) const {
    return !(m_LimitToAccepted && !m_Accepted.contains(id)) && !m_Withheld.contains(id);
}

Action* Provider::getAction(int index) const { return m_Actions.value(index, nullptr); }

void Provider::triggerAction(int id) {
    if (Action* action = getActionById(id)) action->trigger();
}

void Provider::registerActionEnabler(const Enabler* enabler) {
    if (!enabler || m_Enablers.contains(enabler)) return;
    m_Enablers.append(enabler);
    for (Action* action : m_Actions) action->registerEnabler(enabler);
}

void Provider::unregisterActionEnabler(const Enabler* enabler) {
    m_Enablers.removeAll(enabler);
    for (Action* action : m_Actions) action->unregisterEnabler(enabler);
}

void Provider::linkQAction(QAction* qaction, int id) {
    if (!qaction) return;
    m_Links.append({qaction, id});
    if (Action* action = getActionById(id)) action->linkQAction(qaction, true);
}

void Provider::setDefaultAction(Action::Id id) {
    if (id == m_DefaultAction) return;
    m_DefaultAction = id;
    emit defaultActionChanged(id);
}

void Provider::setWithheldActions(const QList<int>& ids) {
    m_Withheld = ids;
    rebuild();
}

int Provider::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Actions.size();
}

QVariant Provider::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role != ActionRole) return QVariant();
    return QVariant::fromValue<QObject*>(m_Actions.at(index.row()));
}

QHash<int, QByteArray> Provider::roleNames() const { return {{ActionRole, "action"}}; }

void Provider::rebuild() {
    beginResetModel();
    qDeleteAll(m_Actions);
    m_Actions.clear();
    if (m_Source) {
        for (const ActionData& data : m_Source->getActions()) {
            if (!passesFilters(data.getId())) continue;
            Action* action = new Action(data, m_Source, this);
            for (const QPointer<const Enabler>& enabler : m_Enablers)
                action->registerEnabler(enabler);
            connect(action, &Action::triggered, this, &Provider::actionTriggered);
            m_Actions.append(action);
            for (const auto& link : qAsConst(m_Links))
                if (link.first && link.second == data.getId()) action->linkQAction(link.first, true);
        }
    }
    endResetModel();
}

ActionsProviderFactory::ActionsProviderFactory(const Configuration::Config* config,
                                               QObject* parent)
    : QObject(parent),
      m_Config(config),
      m_CommsSessionWatcherEnabler(new CommsSessionWatcherEnabler(true, this)),
      m_DefaultEmailAppEnabler(new EmailEnabler(true, this)),
      m_CallServicesEnabler(new CallServicesEnabler(true, this)) {}

ActionsProviderFactory::~ActionsProviderFactory() = default;

Provider* ActionsProviderFactory::createActionsProvider(QObject* parent, bool) const {
    auto* provider = new Provider(m_Config, parent);
    provider->setWithheldActions(m_Withheld);
    if (m_Run) connect(provider, &Provider::actionTriggered, this, m_Run);
    return provider;
}

bool Helper::isEnabledForGroup(int id, bool, bool) const {
    if (!m_Config) return false;
    using Configuration::Config;
    switch (id) {
        case Action::Call:
        case Action::AnswerCall: return m_Config->getValue(Config::AudioEnabled).toBool();
        case Action::VideoCall: return m_Config->getValue(Config::VideoEnabled).toBool();
        case Action::CallFromPhone:
        case Action::AnswerCallFromPhone:
            return m_Config->getValue(Config::CallFromPhoneEnabled).toBool();
        case Action::Chat: return m_Config->getValue(Config::ChatEnabled).toBool();
        default: return true;
    }
}

}  // namespace Actions
}  // namespace Corlen
