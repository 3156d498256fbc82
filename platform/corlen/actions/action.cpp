#include "platform/corlen/actions/action.h"

#include <QAction>
#include <QMetaEnum>

#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Actions {

ActionData::ActionData(int id, int propertyType) : m_Id(id), m_PropertyType(propertyType) {}

Enabler::Enabler(bool enabled, QObject* parent) : QObject(parent), m_Enabled(enabled) {}

void Enabler::setEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    emit enable(this);
}

void Enabler::setEnabled(int actionId, bool enabled) {
    if (m_ByAction.contains(actionId) && m_ByAction.value(actionId) == enabled) return;
    m_ByAction.insert(actionId, enabled);
    emit enable(this);
}

Action::Action(const ActionData& data, Source* source, QObject* parent)
    : QObject(parent),
      m_Data(data),
      m_Source(source),
      m_Enabled(data.isEnabled()),
      m_MayRun(data.isEnabled()) {}

bool Action::isEnabledByEnablers() const {
    for (const QPointer<const Enabler>& enabler : m_Enablers)
        if (enabler && !enabler->isEnabled(getId())) return false;
    return true;
}

void Action::registerEnabler(const Enabler* enabler) {
    if (!enabler || m_Enablers.contains(enabler)) return;
    m_Enablers.append(enabler);
    connect(enabler, &Enabler::enable, this, &Action::reevaluate);
    connect(enabler, &QObject::destroyed, this, &Action::reevaluate);
    reevaluate();
}

void Action::unregisterEnabler(const Enabler* enabler) {
    if (m_Enablers.removeAll(enabler) == 0) return;
    disconnect(enabler, nullptr, this, nullptr);
    reevaluate();
}

void Action::linkQAction(QAction* action, bool track) const {
    if (!action) return;
    // Linking changes only connections, which the core counts as no change.
    auto* self = const_cast<Action*>(this);
    connect(action, &QAction::triggered, self, [self, action] { self->triggerFrom(action); });
    if (track) {
        action->setEnabled(m_MayRun);
        connect(self, &Action::enabled, action, &QAction::setEnabled);
    }
}

void Action::triggerFrom(const QObject* origin) {
    const QVariant index = origin ? origin->property("SUBMENU_ACTION") : QVariant();
    const QList<ActionData>& subActions = m_Data.getSubActions();
    if (index.isValid() && index.toInt() >= 0 && index.toInt() < subActions.size())
        trigger(subActions.at(index.toInt()));
    else
        trigger(m_Data);
}

bool Action::isCallAction(int id) { return id == Call || id == CallFromPhone || id == VideoCall; }

bool Action::isCommunicationAction(int id) {
    // The actions that start, answer or move calls, chats and shares.
    switch (id) {
        case AnswerCall:
        case AnswerCallFromPhone:
        case Chat:
        case Call:
        case CallFromPhone:
        case VideoCall:
        case Share:
        case JoinRoom:
        case JoinHangout:
        case CallPark:
        case RetrieveParkedCall:
        case RetrieveParkedCallWithPhone:
        case PullCall:
        case TestCall:
        case EndAllCalls:
        case EndAllChats:
        case Conference:
        case Transfer: return true;
        default: return false;
    }
}

bool Action::isValid(int id) { return QMetaEnum::fromType<Id>().valueToKey(id) != nullptr; }

QString Action::enumToString(int id) {
    const char* key = QMetaEnum::fromType<Id>().valueToKey(id);
    return key ? QString::fromLatin1(key) : QString::number(id);
}

void Action::setEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    reevaluate();
}

void Action::reevaluate() {
    if (mayRun() == m_MayRun) return;
    m_MayRun = !m_MayRun;
    emit enabled(m_MayRun);
}

// From a signal, the sender's "SUBMENU_ACTION" picks the sub-action.
void Action::trigger() { triggerFrom(sender()); }

void Action::trigger(const ActionData& data) {
    if (!m_Source || !mayRun()) return;
    ActionData copy(data);
    emit triggered(copy, *m_Source);
}

}  // namespace Actions
}  // namespace Corlen
