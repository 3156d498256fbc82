#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;

namespace Utils {

// Combines enabled and visible votes of any number of voters and drives what
// is bound to it: actions, menus, or another enabler for which it is one
// voter. One false visible vote hides. With `allVotesNeeded` (the form the
// program uses) one false enabled vote disables; without, one true enabled
// vote enables. Without votes it is enabled and visible.
class AggregationEnabler : public QObject {
    Q_OBJECT
public:
    // A QAction or QMenu parent is driven at once.
    AggregationEnabler(QObject* parent, bool allVotesNeeded);

    void aggregate(QAction* action);
    void aggregate(QMenu* menu);
    // Makes this enabler one voter of ae.
    void aggregate(Utils::AggregationEnabler* ae);

    // A voter's vote replaces its earlier one.
    void setEnabled(bool vote, const QObject* voter);
    void setVisible(bool vote, const QObject* voter);
    void removeVoter(const QObject* voter);
    bool isVoter(const QObject* voter) const;

    bool isEnabled() const { return m_Enabled; }
    bool isVisible() const { return m_Visible; }

    // Empty votes give true; any vote equal to `decisive` gives `decisive`,
    // else its opposite.
    static bool checkVotes(const QList<bool>& votes, bool decisive);

public slots:
    // The voter is the sender of the signal: a direct call votes nothing.
    void setEnabled(bool vote);
    void setDisabled(bool vote);
    void setVisible(bool vote);
    void setHidden(bool vote);
    void onVoterDestroyed();

signals:
    void enabled(bool enabled);
    void disabled(bool disabled);
    void visible(bool visible);
    void hidden(bool hidden);

private:
    using Votes = QHash<const QObject*, bool>;

    void recordVote(Votes& votes, bool vote, const QObject* sender);
    void reevaluate();

    Votes m_EnabledVotes;
    Votes m_VisibleVotes;
    bool m_Enabled = true;
    bool m_Visible = true;
    const bool m_AllVotesNeeded;
};

}  // namespace Utils
