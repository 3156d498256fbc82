#pragma once

#include <QtGlobal>

class TSessionMgr;

// The audience of a message or the scope of a variable: a signed 64-bit
// scope value (-1 the local scope, otherwise the 32-bit scope parameter of
// the wire) and the session manager that resolves participants (not owned,
// not part of the address). Completed with the session roster model it
// belongs to; so far only its value, which every new message carries.
class TSessionScope {
public:
    TSessionScope() = default;

    qint64 ScopeValue() const { return fScopeValue; }
    TSessionMgr* Manager() const { return fManager; }

    bool operator==(const TSessionScope& other) const { return fScopeValue == other.fScopeValue; }
    bool operator!=(const TSessionScope& other) const { return !(*this == other); }
    bool operator<(const TSessionScope& other) const { return fScopeValue < other.fScopeValue; }

private:
    qint64 fScopeValue = -1;
    TSessionMgr* fManager = nullptr;
};
