// The session variable store's operations and the server's announcements
// 144 and 145. The variable lock is held only around the store: signals go
// out and requests are sent after it is released, so a receiver may read
// the store again, and the channel lock is never taken under it.
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>
#include <QRegExp>

TSessionVariable TSessionTransport::GetVariable(QString name, TSessionScope scope) const {
    TMutexLocker lock(fVariableLock);
    return fVariables.Find(name, scope);
}

void TSessionTransport::GetAllVariables(QList<TSessionVariable>& list, TSessionScope scope) const {
    list.clear();
    TMutexLocker lock(fVariableLock);
    list = fVariables.OfScope(scope);
}

void TSessionTransport::GetAllVariables(QList<TSessionVariable>& list, QString name) const {
    list.clear();
    TMutexLocker lock(fVariableLock);
    list = fVariables.OfName(name);
}

void TSessionTransport::GetAllVariables(QList<TSessionVariable>& list, QRegExp expression,
                                        TSessionScope scope) const {
    list.clear();
    TMutexLocker lock(fVariableLock);
    list = fVariables.Matching(expression, scope);
}

void TSessionTransport::GetAllVariables(QList<TSessionVariable>& list, QRegExp expression) const {
    list.clear();
    TMutexLocker lock(fVariableLock);
    list = fVariables.Matching(expression);
}

bool TSessionTransport::VariableIndexesAgree() const {
    TMutexLocker lock(fVariableLock);
    return fVariables.IndexesAgree();
}

void TSessionTransport::StoreVariable(const TSessionVariable& variable, bool replace) {
    {
        TMutexLocker lock(fVariableLock);
        if (!replace && fVariables.Contains(variable.GetName(), variable.GetScope())) return;
        fVariables.Store(variable);
    }
    emit sigVariableSet(variable);
}

bool TSessionTransport::TakeVariable(const QString& name, const TSessionScope& scope) {
    TSessionVariable removed;
    bool found = false;
    {
        TMutexLocker lock(fVariableLock);
        found = fVariables.Take(name, scope, removed);
    }
    if (found) emit sigVariableRemoved(removed);
    return found;
}

bool TSessionTransport::ChangeVariable(TSessionMsg::ECommands command, const QString& name, const QString& value,
                                       const TSessionScope& scope, bool flag) {
    if (scope.IsLocal()) {
        StoreVariable(TSessionVariable(name, value, scope), command == TSessionMsg::kCmd_SetVariable);
        return false;
    }
    if (name.isEmpty()) return false;
    TSessionMsg message(command, 128);
    const bool built = message.AddParam(quint32(scope.GetScopeParam())) && message.AddParam(name) &&
                       message.AddParam(value) && message.AddParam(quint8(flag ? 1 : 0));
    return built && SendSessionMsg(message, TSessionMsg::ePriority3);
}

bool TSessionTransport::SetVariable(QString name, QString value, TSessionScope scope, bool flag) {
    return ChangeVariable(TSessionMsg::kCmd_SetVariable, name, value, scope, flag);
}

bool TSessionTransport::SetVariable(TSessionVariable var, bool flag) {
    return SetVariable(var.GetName(), var.GetValue(), var.GetScope(), flag);
}

bool TSessionTransport::AddVariable(QString name, QString value, TSessionScope scope, bool flag) {
    return ChangeVariable(TSessionMsg::kCmd_AddVariable, name, value, scope, flag);
}

bool TSessionTransport::AddVariable(TSessionVariable var, bool flag) {
    return AddVariable(var.GetName(), var.GetValue(), var.GetScope(), flag);
}

bool TSessionTransport::RemoveVariable(QString name, TSessionScope scope) {
    if (scope.IsLocal()) {
        TakeVariable(name, scope);
        return false;
    }
    if (name.isEmpty()) return false;
    TSessionMsg message(TSessionMsg::kCmd_RemoveVariable, 128);
    const bool built = message.AddParam(quint32(scope.GetScopeParam())) && message.AddParam(name);
    return built && SendSessionMsg(message, TSessionMsg::ePriority3);
}

bool TSessionTransport::RemoveVariable(TSessionVariable var) { return RemoveVariable(var.GetName(), var.GetScope()); }

bool TSessionTransport::RemoveAllVariables(TSessionScope scope) {
    if (scope.IsLocal()) {
        QList<TSessionVariable> variables;
        GetAllVariables(variables, scope);
        for (const TSessionVariable& variable : variables) RemoveVariable(variable.GetName(), scope);
        return false;
    }
    TSessionMsg message(TSessionMsg::kCmd_RemoveAllVariables, 128);
    return message.AddParam(quint32(scope.GetScopeParam())) && SendSessionMsg(message, TSessionMsg::ePriority3);
}

bool TSessionTransport::RemoveAllVariables(QString name) {
    const bool found = TakeVariable(name, TSessionScope::Local);
    if (name.isEmpty()) return found;
    TSessionMsg message(TSessionMsg::kCmd_RemoveVariableAllScopes, 128);
    return message.AddParam(name) && SendSessionMsg(message, TSessionMsg::ePriority3);
}

// --- The server's announcements ---------------------------------------------------

void TSessionTransport::HandleVariableSet(const TSessionMsg& msg) {
    int offset = 0;
    unsigned int param = 0;
    QString name;
    QString value;
    if (!msg.ParseData(offset, param) || !msg.ParseData(offset, name) || !msg.ParseData(offset, value)) return;
    // Every announcement signals, also one that changes no value.
    StoreVariable(TSessionVariable(name, value, TSessionScope::FromScopeParam(param, fManager)), true);
}

void TSessionTransport::HandleVariableRemove(const TSessionMsg& msg) {
    int offset = 0;
    unsigned int param = 0;
    QString name;
    if (!msg.ParseData(offset, param) || !msg.ParseData(offset, name)) return;
    TakeVariable(name, TSessionScope::FromScopeParam(param, fManager));
}
