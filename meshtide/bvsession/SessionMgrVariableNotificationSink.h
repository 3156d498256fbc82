#pragma once

class TSessionVariable;

// What hears of one variable name or of every variable of one scope through
// the session manager's registries, without a Qt connection.
class VSessionMgrVariableNotificationSink {
public:
    virtual ~VSessionMgrVariableNotificationSink() = default;
    virtual void OnRegisteredVariableSet(TSessionVariable const& var) = 0;
    virtual void OnRegisteredVariableRemoved(TSessionVariable const& var) = 0;
};
