// Feeds roster events to a session manager holding a small roster (the local
// user and three others, in groups 0 and 2). Each input is cut into pieces of
// a length byte and that many bytes; a piece's first byte picks the event and
// the rest are its values: whole 40 and 122 messages, or the arguments of the
// join, leave, status, group-move, feedback, conference-status and seen-list
// slots. After every input each participant is still in the all-users group
// and in its own group, and every group member in the all-users group.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QList>
#include <QSet>

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include "fuzz/offscreen_gui_application.h"
#include "fuzz/session_fuzz_input.h"

namespace {

constexpr long kMe = 7;

// Reads little-endian values from a piece, zero past its end.
class TValues {
public:
    TValues(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    uint32_t take(int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i, ++fAt)
            if (fAt < fSize) value |= uint32_t(fData[fAt]) << (8 * i);
        return value;
    }
    // Ids mostly from the roster, so events reach known participants.
    long id() { return long(take(1) % 12); }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

// A status change of the local user makes the status actions, whose
// shortcuts need a GUI application.
TSessionMgr& Manager() {
    ensureOffscreenGuiApplication();
    static TSessionMgr* manager = new TSessionMgr();
    return *manager;
}

void Reset(TSessionMgr& manager) {
    TSessionGroupMgr* groups = manager.fGroupMgr;
    groups->HandleSessionLeave();
    groups->fCurrentGroupID = 0;
    groups->fMyFCID = kMe;
    const struct {
        long id;
        unsigned short group;
        unsigned char role;
    } roster[] = {{kMe, 0, 0x02}, {8, 0, 0x01}, {9, 2, 0x80}, {10, 2, 0x00}};
    for (const auto& user : roster)
        groups->HandleAddUser(user.id, QStringLiteral("user"), QString(), user.id == 10 ? 0 : user.id, user.group,
                              user.role);
}

// Every group an input names, the only ones that can have gained members.
QSet<int> gNamedGroups;

void Feed(TSessionMgr& manager, const uint8_t* piece, size_t size) {
    TValues v(piece + 1, size - 1);
    const QByteArray rest(reinterpret_cast<const char*>(piece + 1), int(size - 1));
    switch (piece[0] % 10) {
    case 0: manager.fGroupMgr->HandleUserIDList(TSessionMsg(sessionMessage(40, piece + 1, size - 1))); break;
    case 1: manager.OnGroupStatus(TSessionMsg(sessionMessage(122, piece + 1, size - 1))); break;
    case 2: {
        const long id = v.id();
        const long databaseId = long(v.take(1) % 4);
        const ushort group = ushort(v.take(2));
        gNamedGroups.insert(group);
        manager.OnUserJoined(id, databaseId, rest, QString(), rest, group, uchar(v.take(1)));
        break;
    }
    case 3: manager.OnUserLeft(v.id()); break;
    case 4: manager.OnUserSetStatus(v.id(), v.take(4)); break;
    case 5: {
        const long id = v.id();
        const ushort group = ushort(v.take(2));
        gNamedGroups.insert(group);
        manager.OnUserGroupChange(id, group);
        break;
    }
    case 6: {
        const long id = v.id();
        manager.OnUserAnsweredFeedback(id, ushort(v.take(2)));
        break;
    }
    case 7: {
        const long id = v.id();
        manager.OnConfUserStatusChanged(id, v.take(4));
        break;
    }
    case 8: {
        const long id = v.id();
        const long databaseId = long(v.take(1) % 4);
        manager.OnUserWasInSession(id, databaseId, rest, QString(), rest, ushort(v.take(2)), uchar(v.take(1)));
        break;
    }
    default: manager.MakeSeenUserBridgeOnly(manager.fGroupMgr->At(-1).GetUser(v.id())); break;
    }
}

void CheckMembership(TSessionMgr& manager) {
    const TSessionGroupMgr* groups = manager.fGroupMgr;
    const TSessionGroup everyone = groups->At(-1);
    QList<TSessionUser> users;
    everyone.GetUsers(users, TSessionGroup::kUserTypeAll);
    for (const TSessionUser& user : users)
        if (groups->At(user.GetGroupID()).GetUser(user.GetID()).IsEmpty()) abort();
    for (int id : qAsConst(gNamedGroups)) {
        const TSessionGroup group = groups->At(id);
        if (group.IsEmpty()) continue;
        group.GetUsers(users, TSessionGroup::kUserTypeAll);
        for (const TSessionUser& user : users)
            if (user.GetGroupID() != id || everyone.GetUser(user.GetID()).IsEmpty()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSessionMgr& manager = Manager();
    Reset(manager);
    gNamedGroups = {0, 2};
    forEachPiece(data, size, [&](const uint8_t* piece, size_t length) { Feed(manager, piece, length); });
    CheckMembership(manager);
    return 0;
}
