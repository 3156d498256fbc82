#pragma once

#include <QString>

#include "meshtide/bvsession/SessionScope.h"

// The session-state model's variable handle; it carries no data (the model
// answers with TSessionVariable values).
class TSessionInfoVariable {
public:
    QString name() const { return QString(); }
    QString value() const { return QString(); }
    TSessionScope scope() const { return TSessionScope::Local; }
    bool isValid() const { return false; }
};
