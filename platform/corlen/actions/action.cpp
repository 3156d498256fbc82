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

Action::Action(const ActionData& data, Source* source, QObject* parent)
    : QObject(parent), m_Data(data), m_Source(source) {}

bool Action::isEnabledByEnablers() const {
    for (const QPointer<const Enabler>& enabler : m_Enablers)
        if (enabler && !enabler->isEnabled()) return false;
    return true;
}

void Action::registerEnabler(const Enabler* enabler) {
    if (enabler && !m_Enablers.contains(enabler)) m_Enablers.append(enabler);
}

void Action::unregisterEnabler(const Enabler* enabler) { m_Enablers.removeAll(enabler); }

void Action::linkQAction(QAction* action, bool track) {
    if (!action) return;
    connect(action, &QAction::triggered, this, QOverload<>::of(&Action::trigger));
    if (track) {
        action->setEnabled(m_Enabled);
        connect(this, &Action::enabled, action, &QAction::setEnabled);
    }
}

bool Action::isCommunicationAction(int id) {
    switch (id) {
        case AnswerCall:
        case EndCall:
        case Hold:
        case Call:
        case Chat:
        case VideoCall:
        case StartSharing: return true;
        default: return false;
    }
}

QString Action::enumToString(int id) {
    const char* key = QMetaEnum::fromType<Id>().valueToKey(id);
    return key ? QString::fromLatin1(key) : QString::number(id);
}

void Action::setEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    emit this->enabled(enabled);
}

void Action::trigger() { trigger(m_Data); }

void Action::trigger(const ActionData& data) {
    if (!m_Source || !m_Enabled || !isEnabledByEnablers()) return;
    ActionData copy(data);
    emit triggered(copy, *m_Source);
}

}  // namespace Actions
}  // namespace Corlen
