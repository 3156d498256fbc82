#pragma once

#include <QFlags>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

class TSessionGroup;
class TSessionMgr;
class TSessionUser;

// The audience of a message or the scope of a variable: the 32-bit scope
// parameter of the wire (bit 31 clear: one participant's floor-control id;
// set: user classes in bits 0..3, a group in bits 4..29, all groups with bit
// 30), or the local scope that never leaves this client. The session manager
// resolves participants; it takes no part in ordering or equality, which are
// those of the scope value (-1 local, else the parameter).
class TSessionScope {
public:
    enum EUserScope {
        kUserScopeSelf = 1,
        kUserScopeLeaders = 2,
        kUserScopeAssistants = 4,
        kUserScopeParticipants = 8,
        kUserScopeAll = 15,
        // Constructor arguments only.
        kUserScopeLocal = -1,
        kUserScopePVR = -2,
    };
    Q_DECLARE_FLAGS(EUserScopes, EUserScope)

    // Parameter 0xFFFFFFFF, not local, no manager: what a new message carries.
    TSessionScope() = default;
    // The user classes of flags in one group (0..4095) or in all (-1); the
    // local scope for kUserScopeLocal and the PVR scope for kUserScopePVR,
    // whatever the group. Throws std::out_of_range "invalid group ID" for a
    // group it cannot encode.
    TSessionScope(TSessionMgr* mgr, QFlags<EUserScope> flags, int groupId);

    static const TSessionScope Global;
    // The scope of variables that never leave the client.
    static const TSessionScope Local;
    static const TSessionScope Main;
    static const TSessionScope PVR;
    static const TSessionScope NDC;

    // Whether an id can name one participant: 1..0x7FFFFFFF. Above that the
    // parameter would carry scope bits or lose its high bits, and reach a
    // group, everyone or somebody else.
    static bool IsParticipantID(long fcid);
    // The scope of the one participant with this floor-control id; throws
    // std::out_of_range "invalid floor control ID" for any other id.
    static TSessionScope FromFCID(long fcid);
    // Whether a scope can name the group: all groups (-1) or 0..4095. A
    // server may move a participant to any 16-bit group id.
    static bool IsGroupID(int groupId);
    // The scope of the user classes in that group, or none (logged with the
    // operation asking) where no scope can name the group.
    static std::optional<TSessionScope> ForGroup(TSessionMgr* mgr, QFlags<EUserScope> flags, int groupId,
                                                 const QString& operation);
    // The scope of a parameter as received, bound to the manager.
    static TSessionScope FromScopeParam(quint32 param, TSessionMgr* manager);

    bool IsLocal() const { return fLocal < 0; }
    TSessionMgr* Manager() const { return fManager; }
    // The parameter as it travels; the local scope names the local user once
    // the roster knows it, else it is 0xC0000001.
    quint32 GetScopeParam() const;
    // The parameter as received from the wire; makes the scope non-local.
    // The one-argument form keeps the scope's manager, the other binds this one.
    void SetScopeParam(quint32 param);
    void SetScopeParam(quint32 param, TSessionMgr* manager);
    // The group the scope is confined to, -1 for none; for one participant
    // that participant's group (0 without a manager, -2 when unknown).
    int GetGroupID() const;
    TSessionGroup GetGroup() const;
    bool IsUserInScope(const TSessionUser& user) const;
    bool IsUserInScope(long fcid) const;

    bool operator==(const TSessionScope& other) const { return Value() == other.Value(); }
    bool operator!=(const TSessionScope& other) const { return !(*this == other); }
    bool operator<(const TSessionScope& other) const { return Value() < other.Value(); }

private:
    static constexpr quint32 kLocalWithoutUser = 0xC0000001u;
    static constexpr quint32 kUserScopeForm = 0x80000000u;
    static constexpr quint32 kAllGroups = 0x40000000u;

    qint64 Value() const { return IsLocal() ? -1 : qint64(fParam); }
    bool IsOneParticipant() const { return !IsLocal() && !(fParam & kUserScopeForm); }

    qint32 fLocal = 0;
    quint32 fParam = 0xFFFFFFFFu;
    TSessionMgr* fManager = nullptr;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TSessionScope::EUserScopes)

Q_DECLARE_METATYPE(TSessionScope)
