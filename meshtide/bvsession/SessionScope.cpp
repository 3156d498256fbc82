#include "meshtide/bvsession/SessionScope.h"

#include <stdexcept>

const TSessionScope TSessionScope::Local = [] {
    TSessionScope scope;
    scope.fLocal = -1;
    return scope;
}();

TSessionScope TSessionScope::FromFCID(long fcid) {
    if (fcid <= 0) throw std::out_of_range("invalid floor control ID");
    TSessionScope scope;
    scope.fParam = quint32(fcid);
    return scope;
}

TSessionScope TSessionScope::FromScopeParam(quint32 param, TSessionMgr* manager) {
    TSessionScope scope;
    scope.SetScopeParam(param, manager);
    return scope;
}
