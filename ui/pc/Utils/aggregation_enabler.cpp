#include "ui/pc/Utils/aggregation_enabler.h"

#include <QAction>
#include <QMenu>

#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/aggregation_enabler")

namespace Utils {

AggregationEnabler::AggregationEnabler(QObject* parent, bool allVotesNeeded)
    : QObject(parent), m_AllVotesNeeded(allVotesNeeded) {
    if (auto* action = qobject_cast<QAction*>(parent))
        aggregate(action);
    else if (auto* menu = qobject_cast<QMenu*>(parent))
        aggregate(menu);
}

void AggregationEnabler::aggregate(QAction* action) {
    OVRA_ASSERT_RETURN(action);
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(visible(bool)), action, SLOT(setVisible(bool))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(enabled(bool)), action, SLOT(setEnabled(bool))));
    action->setVisible(m_Visible);
    action->setEnabled(m_Enabled);
}

void AggregationEnabler::aggregate(QMenu* menu) {
    OVRA_ASSERT_RETURN(menu);
    aggregate(menu->menuAction());
}

void AggregationEnabler::aggregate(AggregationEnabler* ae) {
    OVRA_ASSERT_RETURN(this != ae && ae);
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(visible(bool)), ae, SLOT(setVisible(bool))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(enabled(bool)), ae, SLOT(setEnabled(bool))));
    ae->setVisible(m_Visible, this);
    ae->setEnabled(m_Enabled, this);
}

void AggregationEnabler::setEnabled(bool vote, const QObject* voter) {
    recordVote(m_EnabledVotes, vote, voter);
}

void AggregationEnabler::setVisible(bool vote, const QObject* voter) {
    recordVote(m_VisibleVotes, vote, voter);
}

void AggregationEnabler::setEnabled(bool vote) { setEnabled(vote, sender()); }

void AggregationEnabler::setDisabled(bool vote) { setEnabled(!vote, sender()); }

void AggregationEnabler::setVisible(bool vote) { setVisible(vote, sender()); }

void AggregationEnabler::setHidden(bool vote) { setVisible(!vote, sender()); }

void AggregationEnabler::onVoterDestroyed() { removeVoter(sender()); }

void AggregationEnabler::removeVoter(const QObject* voter) {
    const bool removed = (m_EnabledVotes.remove(voter) + m_VisibleVotes.remove(voter)) > 0;
    if (!removed) return;
    disconnect(voter, SIGNAL(destroyed()), this, SLOT(onVoterDestroyed()));
    reevaluate();
}

bool AggregationEnabler::isVoter(const QObject* voter) const {
    return m_EnabledVotes.contains(voter) || m_VisibleVotes.contains(voter);
}

bool AggregationEnabler::checkVotes(const QList<bool>& votes, bool decisive) {
    if (votes.isEmpty()) return true;
    return votes.contains(decisive) ? decisive : !decisive;
}

void AggregationEnabler::recordVote(Votes& votes, bool vote, const QObject* sender) {
    OVRA_ASSERT_RETURN(sender);
    if (!isVoter(sender))
        PONDREL_CONNECT_CHECK(
            3, connect(sender, SIGNAL(destroyed()), this, SLOT(onVoterDestroyed())));
    votes.insert(sender, vote);
    reevaluate();
}

void AggregationEnabler::reevaluate() {
    const bool enabledNow = checkVotes(m_EnabledVotes.values(), !m_AllVotesNeeded);
    if (enabledNow != m_Enabled) {
        m_Enabled = enabledNow;
        emit enabled(enabledNow);
        emit disabled(!enabledNow);
    }
    const bool visibleNow = checkVotes(m_VisibleVotes.values(), false);
    if (visibleNow != m_Visible) {
        m_Visible = visibleNow;
        emit visible(visibleNow);
        emit hidden(!visibleNow);
    }
}

}  // namespace Utils
