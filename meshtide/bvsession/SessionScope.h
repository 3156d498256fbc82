#pragma once

#include <QtGlobal>

class TSessionMgr;

// The audience of a message or the scope of a variable: a signed 64-bit
// scope value (-1 the local scope, otherwise the 32-bit scope parameter of
// the wire) and the session manager that resolves participants (not owned,
// not part of the address). Completed with the session roster model it
// belongs to; so far its value, and participants compared by id only.
class TSessionScope {
public:
    TSessionScope() = default;

    // The scope of the one participant with this floor-control id; throws
    // std::out_of_range for an id of 0 or less.
    static TSessionScope FromFCID(long fcid);

    qint64 ScopeValue() const { return fScopeValue; }
    TSessionMgr* Manager() const { return fManager; }
    // The parameter as it travels, and as received from the wire (which
    // makes the scope non-local).
    quint32 GetScopeParam() const { return quint32(fScopeValue); }
    void SetScopeParam(quint32 param, TSessionMgr* manager = nullptr) {
        fScopeValue = param;
        fManager = manager;
    }
    // Completed with the roster model: so far a scope that names one
    // participant (bit 31 clear) includes that participant only.
    bool IsUserInScope(long userId) const {
        return fScopeValue >= 0 && !(fScopeValue & 0x80000000) && fScopeValue == userId;
    }

    bool operator==(const TSessionScope& other) const { return fScopeValue == other.fScopeValue; }
    bool operator!=(const TSessionScope& other) const { return !(*this == other); }
    bool operator<(const TSessionScope& other) const { return fScopeValue < other.fScopeValue; }

private:
    qint64 fScopeValue = -1;
    TSessionMgr* fManager = nullptr;
};
