/*
 * Keeps one rule for each state in kStates and stores them as a string list in the user's
 * settings. The constructor fills m_Rules from the stored entries, and setRules then replaces
 * rules in place and writes the whole list back. Lookups read only m_Rules, so a settings change
 * made elsewhere is not seen until a new object is built.
 */
#include "platform/corlen/account_settings/availability_rules.h"

#include <QStringList>

#include "platform/corlen/settings.h"

namespace Corlen {
namespace Services {

namespace {
const char kKey[] = "PresenceRules/rules";
// The states the rules are set for: available, away, busy, offline.
const int kStates[] = {12, 7, 19, 2};

// "state:action:param", the number last as it may hold colons.
QString entryOf(const AvailabilityRules::Rule& rule) {
    // The param goes in last so that a "%1" inside it is not taken for a placeholder by a later
    // arg().
    return QStringLiteral("%1:%2:%3").arg(rule.state).arg(rule.action).arg(rule.param);
}

bool ruleOf(const QString& entry, AvailabilityRules::Rule& rule) {
    const int first = entry.indexOf(QLatin1Char(':'));
    const int second = entry.indexOf(QLatin1Char(':'), first + 1);
    if (first < 0 || second < 0) return false;
    bool stateOk = false, actionOk = false;
    rule.state = entry.left(first).toInt(&stateOk);
    const int action = entry.mid(first + 1, second - first - 1).toInt(&actionOk);
    // The range check must come before the cast below. On false, rule may already be partly
    // filled, so the caller drops it.
    if (!stateOk || !actionOk || action < PresenceRulesData::NoAction || action > PresenceRulesData::NoRules)
        return false;
    rule.action = static_cast<PresenceRulesData::PresenceAction>(action);
    // Everything after the second colon is kept, so "12:1:a:b" gives the param "a:b".
    rule.param = entry.mid(second + 1);
    rule.hasParam = true;
    return true;
}
}  // namespace

AvailabilityRules::AvailabilityRules(QObject* session) : QObject(session) {
    QList<Rule> kept;
    for (const QString& entry : Settings(Settings::User).value(QLatin1String(kKey)).toStringList()) {
        Rule rule;
        if (ruleOf(entry, rule)) kept << rule;
    }
    for (int state : kStates) {
        Rule rule{state, PresenceRulesData::NoRules, QString(), true};
        // With duplicate entries for a state, the last one wins; entries for states outside
        // kStates are dropped.
        for (const Rule& each : qAsConst(kept))
            if (each.state == state) rule = each;
        m_Rules << rule;
    }
}

void AvailabilityRules::setRules(const QList<Rule>& rules) {
    // States missing from the argument keep their present rule, and unknown states are ignored.
    for (const Rule& rule : rules)
        for (Rule& own : m_Rules)
            if (own.state == rule.state) own = rule;
    QStringList entries;
    for (const Rule& rule : qAsConst(m_Rules)) entries << entryOf(rule);
    Settings(Settings::User).setValue(QLatin1String(kKey), entries);
}

AvailabilityRules::Rule AvailabilityRules::ruleFor(int state) const {
    for (const Rule& rule : m_Rules)
        if (rule.state == state) return rule;
    return Rule{state, PresenceRulesData::NoRules, QString(), true};
}

AvailabilityRules* AvailabilityRules::of(const QObject* session) {
    return session ? session->findChild<AvailabilityRules*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace Services
}  // namespace Corlen
