#pragma once

#include <QMetaType>
#include <QtGlobal>

class TSessionMgr;

// The audience of a message or the scope of a variable: the 32-bit scope
// parameter of the wire, a local marker (negative for the scope that never
// leaves this client) and the session manager that resolves participants
// (not owned, not part of the address). Ordered by the local marker as a
// signed number, then by the parameter as an unsigned one. Completed with
// the session roster model it belongs to; so far participants are compared
// by id only.
class TSessionScope {
public:
    // Parameter 0xFFFFFFFF, not local, no manager: what a new message carries.
    TSessionScope() = default;

    // The scope of variables that never leave the client.
    static const TSessionScope Local;

    // The scope of the one participant with this floor-control id; throws
    // std::out_of_range for an id of 0 or less.
    static TSessionScope FromFCID(long fcid);
    // The scope of a parameter as received, bound to the manager.
    static TSessionScope FromScopeParam(quint32 param, TSessionMgr* manager);

    bool IsLocal() const { return fLocal < 0; }
    TSessionMgr* Manager() const { return fManager; }
    // The parameter as it travels. The local scope names no participant
    // while it is bound to no manager (the roster model gives it the own id).
    quint32 GetScopeParam() const { return IsLocal() ? kLocalWithoutUser : fParam; }
    // The parameter as received from the wire; makes the scope non-local.
    void SetScopeParam(quint32 param, TSessionMgr* manager = nullptr) {
        fParam = param;
        fLocal = 0;
        fManager = manager;
    }
    // Completed with the roster model: so far a scope that names one
    // participant (bit 31 clear) includes that participant only.
    bool IsUserInScope(long userId) const {
        return !IsLocal() && !(fParam & 0x80000000u) && long(fParam) == userId;
    }

    bool operator==(const TSessionScope& other) const {
        return fLocal == other.fLocal && fParam == other.fParam;
    }
    bool operator!=(const TSessionScope& other) const { return !(*this == other); }
    bool operator<(const TSessionScope& other) const {
        return fLocal != other.fLocal ? fLocal < other.fLocal : fParam < other.fParam;
    }

private:
    static constexpr quint32 kLocalWithoutUser = 0xC0000001u;

    qint32 fLocal = 0;
    quint32 fParam = 0xFFFFFFFFu;
    TSessionMgr* fManager = nullptr;
};

Q_DECLARE_METATYPE(TSessionScope)
