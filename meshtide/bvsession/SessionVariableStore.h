#pragma once

#include "meshtide/bvsession/SessionVariable.h"

#include <QList>
#include <QMap>
#include <QString>

class QRegExp;

// The transport's copy of the session's variables: two indexes of the same
// variables, by name then scope and by scope then name, so that both "one
// name in every scope" and "every variable of a scope" are direct answers.
// A (name, scope) pair is in both or in neither; no inner map stays empty.
// Not locked itself: the transport's variable lock guards it.
class TSessionVariableStore {
public:
    // Inserts into both indexes, replacing the variable of that name and scope.
    void Store(const TSessionVariable& variable);
    bool Contains(const QString& name, const TSessionScope& scope) const;
    // Looks the pair up by scope, then by name; removes it from both indexes
    // with the entries it empties. False, changing nothing, when absent.
    bool Take(const QString& name, const TSessionScope& scope, TSessionVariable& removed);

    // An empty variable when there is none.
    TSessionVariable Find(const QString& name, const TSessionScope& scope) const;
    // In name order.
    QList<TSessionVariable> OfScope(const TSessionScope& scope) const;
    // In scope order.
    QList<TSessionVariable> OfName(const QString& name) const;
    // Whole-name matches of the scope, in name order.
    QList<TSessionVariable> Matching(const QRegExp& expression, const TSessionScope& scope) const;
    // For each whole-name match in name order, its variables in scope order.
    QList<TSessionVariable> Matching(const QRegExp& expression) const;

    // Whether the invariants hold (both indexes hold the same variables, no
    // empty entry); for the tests.
    bool IndexesAgree() const;
    int Count() const;

private:
    QMap<QString, QMap<TSessionScope, TSessionVariable>> fByName;
    QMap<TSessionScope, QMap<QString, TSessionVariable>> fByScope;
};
