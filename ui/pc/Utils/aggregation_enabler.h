#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QAction>

namespace Utils {

// Enables actions by the votes of several voters. Least form: keeps the
// aggregated actions; completed with the action helpers.
class AggregationEnabler : public QObject {
    Q_OBJECT
public:
    AggregationEnabler(QObject* parent, bool anyVote) : QObject(parent), m_AnyVote(anyVote) {}

    void aggregate(QAction* action) { m_Actions.append(action); }
    int actionCount() const { return m_Actions.size(); }

signals:
    void enabled(bool enabled);

private:
    bool m_AnyVote;
    QList<QPointer<QAction>> m_Actions;
};

}  // namespace Utils
