#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_TransportAccess.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/Logger.h"


bool TSessionMgr::SetVariable(TSessionVariable const& var, bool flag) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.SetVariable(var, flag); });
}

bool TSessionMgr::SetVariable(QString name, QString value, TSessionScope scope, bool flag) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.SetVariable(name, value, scope, flag); });
}

bool TSessionMgr::AddVariable(TSessionVariable const& var, bool flag) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.AddVariable(var, flag); });
}

bool TSessionMgr::AddVariable(QString name, QString value, TSessionScope scope, bool flag) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.AddVariable(name, value, scope, flag); });
}

bool TSessionMgr::RemoveVariable(TSessionVariable const& var) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveVariable(var); });
}

bool TSessionMgr::RemoveVariable(QString name, TSessionScope scope) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveVariable(name, scope); });
}

bool TSessionMgr::RemoveAllVariables(TSessionScope scope) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveAllVariables(scope); });
}

bool TSessionMgr::RemoveAllVariables(QString name) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveAllVariables(name); });
}

void TSessionMgr::GetAllVariables(QList<TSessionVariable>& out, QRegExp pattern, TSessionScope scope) const {
    WithTransport(false, false, [&](TSessionTransport& t) {
        t.GetAllVariables(out, pattern, scope);
        return true;
    });
}

void TSessionMgr::GetAllVariables(QList<TSessionVariable>& out, QRegExp pattern) const {
    WithTransport(false, false, [&](TSessionTransport& t) {
        t.GetAllVariables(out, pattern);
        return true;
    });
}

void TSessionMgr::GetAllVariables(QList<TSessionVariable>& out, QString name) const {
    WithTransport(false, false, [&](TSessionTransport& t) {
        t.GetAllVariables(out, name);
        return true;
    });
}

void TSessionMgr::GetAllVariables(QList<TSessionVariable>& out, TSessionScope scope) const {
    WithTransport(false, false, [&](TSessionTransport& t) {
        t.GetAllVariables(out, scope);
        return true;
    });
}

TSessionVariable TSessionMgr::GetVariable(QString name, TSessionScope scope) const {
    return WithTransport(false, TSessionVariable(), [&](TSessionTransport& t) { return t.GetVariable(name, scope); });
}

bool TSessionMgr::CurrentGroupScope(TSessionScope& scope, const char* operation, const QString& name) {
    const std::optional<TSessionScope> current =
        TSessionScope::ForGroup(this, TSessionScope::kUserScopeAll, fGroupMgr->At(-3).GetID(),
                                QStringLiteral("TSessionMgr::%1(%2)").arg(QLatin1String(operation), name));
    if (current) scope = *current;
    return bool(current);
}

TSessionVariable TSessionMgr::GetVariable(QString name) {
    TSessionScope scope;
    return CurrentGroupScope(scope, "GetVariable", name) ? GetVariable(name, scope) : TSessionVariable();
}

bool TSessionMgr::RemoveVariable(QString name) {
    TSessionScope scope;
    return CurrentGroupScope(scope, "RemoveVariable", name) && RemoveVariable(name, scope);
}

// --- Notification sinks ----------------------------------------------------------------

void TSessionMgr::RegisterVariableNotification(TSessionScope scope, VSessionMgrVariableNotificationSink* sink) {
    fVariableSinksByScope.insert(scope, sink);
}

void TSessionMgr::RegisterVariableNotification(QString name, VSessionMgrVariableNotificationSink* sink) {
    fVariableSinksByName.insert(name, sink);
}

void TSessionMgr::UnregisterVariableNotification(VSessionMgrVariableNotificationSink* sink) {
    for (auto it = fVariableSinksByName.begin(); it != fVariableSinksByName.end();)
        it = it.value() == sink ? fVariableSinksByName.erase(it) : std::next(it);
    for (auto it = fVariableSinksByScope.begin(); it != fVariableSinksByScope.end();)
        it = it.value() == sink ? fVariableSinksByScope.erase(it) : std::next(it);
}

bool TSessionMgr::IsVariableSinkRegistered(VSessionMgrVariableNotificationSink* sink) const {
    for (VSessionMgrVariableNotificationSink* registered : fVariableSinksByName)
        if (registered == sink) return true;
    for (VSessionMgrVariableNotificationSink* registered : fVariableSinksByScope)
        if (registered == sink) return true;
    return false;
}

void TSessionMgr::DispatchVariable(const TSessionVariable& var,
                                   void (VSessionMgrVariableNotificationSink::*call)(TSessionVariable const&)) {
    // Collected first: a callback may register and unregister sinks.
    QList<VSessionMgrVariableNotificationSink*> sinks = fVariableSinksByName.values(var.GetName());
    sinks += fVariableSinksByScope.values(var.GetScope());
    for (VSessionMgrVariableNotificationSink* sink : sinks)
        if (IsVariableSinkRegistered(sink)) (sink->*call)(var);
}

void TSessionMgr::OnVariableSet(TSessionVariable var) {
    emit sigVariableSet(var);
    DispatchVariable(var, &VSessionMgrVariableNotificationSink::OnRegisteredVariableSet);
}

void TSessionMgr::OnVariableRemoved(TSessionVariable var) {
    emit sigVariableRemoved(var);
    DispatchVariable(var, &VSessionMgrVariableNotificationSink::OnRegisteredVariableRemoved);
}
