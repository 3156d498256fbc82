#include "meshtide/bvsession/SessionScope.h"

#include <stdexcept>

TSessionScope TSessionScope::FromFCID(long fcid) {
    if (fcid <= 0) throw std::out_of_range("invalid floor control ID");
    TSessionScope scope;
    scope.fScopeValue = quint32(fcid);
    return scope;
}
