#include "ui/pc/Utils/aggregation_voter.h"

#include "ovra/core/assert.h"
#include "ui/pc/Utils/aggregation_enabler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/aggregation_voter")

namespace Utils {

AggregationVoter::AggregationVoter(QObject* parent) : QObject(parent) {}

AggregationVoter::AggregationVoter(AggregationEnabler* ae) : QObject(ae) {
    addAggregator(ae, {true, true});
}

void AggregationVoter::addAggregator(AggregationEnabler* ae, VoteInstructions instructions) {
    OVRA_ASSERT_RETURN(ae);
    m_Targets.append({ae, instructions});
    if (instructions.enable) ae->setEnabled(m_Enabled, this);
    if (instructions.visible) ae->setVisible(m_Visible, this);
}

void AggregationVoter::removeAggregator(AggregationEnabler* ae) {
    OVRA_ASSERT_RETURN(ae);
    for (int i = m_Targets.size() - 1; i >= 0; --i)
        if (m_Targets.at(i).first == ae) m_Targets.removeAt(i);
    ae->removeVoter(this);
}

void AggregationVoter::setEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    const QList<Target> targets = m_Targets;
    for (const Target& target : targets)
        if (target.second.enable) target.first->setEnabled(enabled, this);
}

void AggregationVoter::setVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    const QList<Target> targets = m_Targets;
    for (const Target& target : targets)
        if (target.second.visible) target.first->setVisible(visible, this);
}

}  // namespace Utils
