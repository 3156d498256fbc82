#pragma once

#include <QList>
#include <QObject>

#include "platform/corlen/account_settings/presence_rules_handler.h"

namespace Corlen {
namespace Services {

// The availability rules the core carries out itself, one per presence
// state, kept in the user's settings store. One lives as a child of the
// session whose account offers them.
class AvailabilityRules : public QObject {
    Q_OBJECT
public:
    using Rule = PresenceRulesHandler::Rule;

    // Reads what was kept; a state without a kept rule has none.
    explicit AvailabilityRules(QObject* session);

    const QList<Rule>& rules() const { return m_Rules; }
    // Takes the rules and keeps them.
    void setRules(const QList<Rule>& rules);
    // The rule of that presence state; no rules for a state without one.
    Rule ruleFor(int state) const;

    // The session's rules; null where its account has none.
    static AvailabilityRules* of(const QObject* session);

private:
    QList<Rule> m_Rules;
};

}  // namespace Services
}  // namespace Corlen
