#include "platform/corlen/account_settings/presence_rules_handler.h"

#include "platform/corlen/account_settings/availability_rules.h"
#include "platform/corlen/sessions/session_manager_base.h"

namespace Corlen {
namespace Services {

namespace {
// What a transaction's end reports: the rules may be read.
constexpr int kRulesRead = 4;
}  // namespace

void PresenceRulesHandler::resetModel() {
    qDeleteAll(m_Model.list());
    const AvailabilityRules* kept = AvailabilityRules::of(m_Session);
    for (const Rule& rule : kept ? kept->rules() : serverRules())
        new PresenceRulesData(rule.state, rule.action, rule.param, rule.hasParam, &m_Model);
}

void PresenceRulesHandler::setPresenceRules() {
    QStringList entries;
    QList<Rule> rules;
    for (const PresenceRulesData* rule : m_Model.list()) {
        entries << QStringLiteral("%1:%2:%3").arg(rule->state()).arg(rule->action()).arg(rule->param());
        rules << Rule{rule->state(), rule->action(), rule->param(), rule->hasParam()};
    }
    sendPresenceRules(entries.join(QLatin1Char(' ')));
    if (AvailabilityRules* kept = AvailabilityRules::of(m_Session)) {
        kept->setRules(rules);
        setTransactionState(kRulesRead);
    }
}

void PresenceRulesHandler::requestPresenceRules() {
    if (!AvailabilityRules::of(m_Session)) return;
    resetModel();
    setTransactionState(kRulesRead);
}

}  // namespace Services
}  // namespace Corlen
