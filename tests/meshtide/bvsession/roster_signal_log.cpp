#include "tests/meshtide/bvsession/roster_signal_log.h"

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionUser.h"

namespace Meshtide {
namespace Test {

QString RosterSignalLog::id(const TSessionUser& user) {
    return user.IsEmpty() ? QStringLiteral("-") : QString::number(user.GetID());
}

void RosterSignalLog::watch(TSessionGroupMgr* g) {
    QStringList* log = &lines;
    QObject::connect(g, &TSessionGroupMgr::sigUserJoined, [log](TSessionUser u) { *log << "joined " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigUserLeft, [log](TSessionUser u) { *log << "left " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigBridgeOnlyUsersChanged, [log] { *log << "bridge-only"; });
    QObject::connect(g, &TSessionGroupMgr::sigFloorHolder, [log](TSessionUser u) { *log << "floor " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigUserStatus, [log](TSessionUser u) { *log << "status " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigFeedback, [log](TSessionUser u) { *log << "feedback " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigFeedbackQuestion, [log](TSessionUser u, short q) {
        *log << QStringLiteral("question %1 %2").arg(id(u)).arg(q);
    });
    QObject::connect(g, &TSessionGroupMgr::sigFeedbackCounts, [log] { *log << "counts"; });
    QObject::connect(g, &TSessionGroupMgr::sigFeedbackShared,
                     [log](bool shared) { *log << QStringLiteral("shared %1").arg(shared); });
    QObject::connect(g, &TSessionGroupMgr::sigUserChangedGroup,
                     [log](TSessionUser u, TSessionGroup to, TSessionGroup from) {
                         *log << QStringLiteral("moved %1 %2>%3").arg(id(u)).arg(from.GetID()).arg(to.GetID());
                     });
    QObject::connect(g, &TSessionGroupMgr::sigDialOutFailed, [log](TSessionUser u) { *log << "dial-out " + id(u); });
    QObject::connect(g, &TSessionGroupMgr::sigMergeUserFailed,
                     [log](TSessionUser a, TSessionUser b) { *log << "merge " + id(a) + " " + id(b); });
    QObject::connect(g, &TSessionGroupMgr::sigBreakoutStart, [log](uint v) { *log << QStringLiteral("start %1").arg(v); });
    QObject::connect(g, &TSessionGroupMgr::sigBreakoutTime, [log](uint v) { *log << QStringLiteral("time %1").arg(v); });
    QObject::connect(g, &TSessionGroupMgr::sigBreakoutChangeTime,
                     [log](uint v) { *log << QStringLiteral("change %1").arg(v); });
    QObject::connect(g, &TSessionGroupMgr::sigBreakoutEnd, [log] { *log << "end"; });
    QObject::connect(g, &TSessionGroupMgr::sigContentOpened, [log](TContentItem i) { *log << "opened " + i.id(); });
    QObject::connect(g, &TSessionGroupMgr::sigContentMoved, [log](TContentItem i, TSessionGroup to, TSessionGroup from) {
        *log << QStringLiteral("content moved %1 %2>%3").arg(i.id()).arg(from.GetID()).arg(to.GetID());
    });
    QObject::connect(g, &TSessionGroupMgr::sigContentClosed, [log](TContentItem i) { *log << "closed " + i.id(); });
    QObject::connect(g, &TSessionGroupMgr::sigContentActivated, [log](TContentItem i, TSessionGroup group) {
        *log << QStringLiteral("activated %1 %2").arg(i.id().isEmpty() ? "-" : i.id()).arg(group.GetID());
    });
    QObject::connect(g, &TSessionGroupMgr::sigContentContextChanged,
                     [log](TContentItem i) { *log << "context " + i.id() + " " + i.context(); });
    QObject::connect(g, &TSessionGroupMgr::sigContentNameChanged,
                     [log](TContentItem i) { *log << "name " + i.id() + " " + i.name(); });
    QObject::connect(g, &TSessionGroupMgr::sigContentStatusChanged,
                     [log](TContentItem i) { *log << QStringLiteral("status %1 %2").arg(i.id()).arg(i.status()); });
    QObject::connect(g, &TSessionGroupMgr::sigContentAutoCloseChanged,
                     [log](TContentItem i) { *log << "auto-close " + i.id() + " " + id(i.autoCloseUser()); });
}

void RosterSignalLog::watch(const TSessionUser& user) {
    TSessionUserImpl* impl = user.Impl();
    QStringList* log = &lines;
    const QString tag = id(user) + ".";
    QObject::connect(impl, &TSessionUserImpl::sigUserLeft,
                     [log, tag, impl] { *log << tag + QStringLiteral("left present %1").arg(impl->fPresent); });
    QObject::connect(impl, &TSessionUserImpl::sigFloorHolder,
                     [log, tag](bool holds) { *log << tag + QStringLiteral("floor %1").arg(holds); });
    QObject::connect(impl, &TSessionUserImpl::sigStatus,
                     [log, tag](ESessionUserStatus s) { *log << tag + QStringLiteral("status %1").arg(int(s)); });
    QObject::connect(impl, &TSessionUserImpl::sigFeedback,
                     [log, tag](int answer) { *log << tag + QStringLiteral("feedback %1").arg(answer); });
    QObject::connect(impl, &TSessionUserImpl::sigUserChangedGroup, [log, tag] { *log << tag + "moved"; });
}

}  // namespace Test
}  // namespace Meshtide
