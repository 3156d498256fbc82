#pragma once

#include "meshtide/bvsession/SessionScope.h"

#include <QMetaType>
#include <QString>

// One session variable: name, value and scope. Completed with the session
// roster model; so far the value the transport's signals carry.
class TSessionVariable {
public:
    TSessionVariable() = default;
    TSessionVariable(const QString& name, const QString& value, const TSessionScope& scope)
        : fName(name), fValue(value), fScope(scope) {}

    QString GetName() const { return fName; }
    QString GetValue() const { return fValue; }
    TSessionScope GetScope() const { return fScope; }

private:
    QString fName;
    QString fValue;
    TSessionScope fScope;
};

Q_DECLARE_METATYPE(TSessionVariable)
