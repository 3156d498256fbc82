#pragma once

#include <QStringList>

class TSessionGroupMgr;
class TSessionUser;

namespace Meshtide {
namespace Test {

// The roster's signals as lines, in the order they arrive: the group
// manager's ("status 7", "moved 7 0>2", "opened c1", "activated c1 0") and,
// once watched, a participant
// object's own, tagged with its id ("7.status 1"). An empty participant
// shows as "-".
class RosterSignalLog {
public:
    void watch(TSessionGroupMgr* groups);
    void watch(const TSessionUser& user);

    static QString id(const TSessionUser& user);

    QStringList lines;
};

}  // namespace Test
}  // namespace Meshtide
