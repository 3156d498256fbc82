#include "meshtide/bvsession/SessionVariableStore.h"

#include <QRegExp>

void TSessionVariableStore::Store(const TSessionVariable& variable) {
    fByName[variable.GetName()].insert(variable.GetScope(), variable);
    fByScope[variable.GetScope()].insert(variable.GetName(), variable);
}

bool TSessionVariableStore::Contains(const QString& name, const TSessionScope& scope) const {
    const auto names = fByScope.constFind(scope);
    return names != fByScope.constEnd() && names->contains(name);
}

bool TSessionVariableStore::Take(const QString& name, const TSessionScope& scope, TSessionVariable& removed) {
    const auto names = fByScope.find(scope);
    if (names == fByScope.end()) return false;
    const auto found = names->find(name);
    if (found == names->end()) return false;
    removed = *found;
    names->erase(found);
    if (names->isEmpty()) fByScope.erase(names);
    const auto scopes = fByName.find(name);
    if (scopes != fByName.end()) {
        scopes->remove(scope);
        if (scopes->isEmpty()) fByName.erase(scopes);
    }
    return true;
}

TSessionVariable TSessionVariableStore::Find(const QString& name, const TSessionScope& scope) const {
    const auto scopes = fByName.constFind(name);
    return scopes == fByName.constEnd() ? TSessionVariable() : scopes->value(scope);
}

QList<TSessionVariable> TSessionVariableStore::OfScope(const TSessionScope& scope) const {
    return fByScope.value(scope).values();
}

QList<TSessionVariable> TSessionVariableStore::OfName(const QString& name) const {
    return fByName.value(name).values();
}

QList<TSessionVariable> TSessionVariableStore::Matching(const QRegExp& expression,
                                                        const TSessionScope& scope) const {
    QList<TSessionVariable> found;
    const auto names = fByScope.constFind(scope);
    if (names == fByScope.constEnd()) return found;
    for (auto it = names->constBegin(); it != names->constEnd(); ++it) {
        if (expression.exactMatch(it.key())) found.append(it.value());
    }
    return found;
}

QList<TSessionVariable> TSessionVariableStore::Matching(const QRegExp& expression) const {
    QList<TSessionVariable> found;
    for (auto it = fByName.constBegin(); it != fByName.constEnd(); ++it) {
        if (expression.exactMatch(it.key())) found.append(it->values());
    }
    return found;
}

bool TSessionVariableStore::IndexesAgree() const {
    int byName = 0;
    for (auto it = fByName.constBegin(); it != fByName.constEnd(); ++it) {
        if (it->isEmpty()) return false;
        for (auto inner = it->constBegin(); inner != it->constEnd(); ++inner) {
            const TSessionVariable& variable = inner.value();
            if (variable.GetName() != it.key() || variable.GetScope() != inner.key()) return false;
            const auto names = fByScope.constFind(inner.key());
            if (names == fByScope.constEnd()) return false;
            const auto twin = names->constFind(it.key());
            if (twin == names->constEnd() || twin->GetValue() != variable.GetValue()) return false;
            ++byName;
        }
    }
    int byScope = 0;
    for (auto it = fByScope.constBegin(); it != fByScope.constEnd(); ++it) {
        if (it->isEmpty()) return false;
        byScope += it->size();
    }
    return byName == byScope;
}

int TSessionVariableStore::Count() const {
    int count = 0;
    for (const auto& names : fByScope) count += names.size();
    return count;
}
