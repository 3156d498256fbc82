// The session-state model's participants, floor holder and feedback question.
#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvsession/SessionInfoUserImpl.h"
#include "meshtide/bvutils/Logger.h"

TSessionInfoUser* TSessionInfo::currentUser(unsigned int id) {
    const auto found = fUsers.find(id);
    if (found == fUsers.end() || !found.value().isCurrent()) return nullptr;
    return &found.value();
}

TSessionInfoUser* TSessionInfo::currentUserOrWarn(unsigned int id) {
    TSessionInfoUser* user = currentUser(id);
    if (!user)
        TLogger::instance()->log(eLogWarning, QStringLiteral("User Id %1 is not a current user.").arg(id), QString());
    return user;
}

TSessionInfoUser TSessionInfo::userJoined(unsigned int id, unsigned int databaseID, unsigned short group,
                                          Brevan::ERoles role, QString displayName, QString userName, QString phone) {
    const TSessionInfoUser user(long(id), displayName, userName, phone, long(databaseID), group, role);
    fUsers.insert(id, user);
    if (group == 0) ++fMainGroupCount;
    return user;
}

TSessionInfoUser TSessionInfo::userLeft(unsigned int id) {
    const bool current = currentUserOrWarn(id) != nullptr;
    const TSessionInfoUser user = fUsers.take(id);
    if (current && user.group() == 0) --fMainGroupCount;
    return user;
}

TSessionInfoUser TSessionInfo::userFromId(unsigned int id) { return fUsers.value(id); }

TSessionInfoUser TSessionInfo::floorHolder() { return userFromId(fFloorHolderID); }

QList<TSessionInfoUser> TSessionInfo::users() { return fUsers.values(); }

bool TSessionInfo::setStatus(unsigned int id, int status, unsigned int argument) {
    TSessionInfoUser* user = currentUserOrWarn(id);
    if (!user || user->fImpl->fStatus == status) return false;
    user->fImpl->fStatus = status;
    user->fImpl->fStatusArgument = status != 0 ? argument : 0;
    return true;
}

bool TSessionInfo::userFeedback(unsigned int id, unsigned short answer) {
    TSessionInfoUser* user = currentUser(id);
    if (!user || user->fImpl->fFeedbackAnswer == answer) return false;
    user->fImpl->fFeedbackAnswer = answer;
    return true;
}

bool TSessionInfo::userConfStatus(unsigned int id, unsigned int status, unsigned int* previous) {
    TSessionInfoUser* user = currentUser(id);
    if (!user || user->fImpl->fConfStatus == status) return false;
    user->fImpl->fPreviousConfStatus = user->fImpl->fConfStatus;
    if (previous) *previous = user->fImpl->fPreviousConfStatus;
    user->fImpl->fConfStatus = status;
    return true;
}

TSessionInfoUser TSessionInfo::changeUserGroup(unsigned int id, unsigned int group) {
    TSessionInfoUser* user = currentUser(id);
    if (!user) return userFromId(id);
    if (user->fImpl->fGroupID == 0) --fMainGroupCount;
    user->fImpl->fGroupID = qint32(group);
    if (user->fImpl->fGroupID == 0) ++fMainGroupCount;
    return *user;
}

int TSessionInfo::handleGroupStatus(unsigned int floorHolder, unsigned int askerID, unsigned short question,
                                    QList<unsigned short> counts, bool shared) {
    int changes = 0;
    if (floorHolder != fFloorHolderID) {
        fFloorHolderID = floorHolder;
        changes |= 1;
    }
    if (long(askerID) != fFeedbackAsker.id() || qint16(question) != fFeedbackQuestion) {
        fFeedbackAsker = userFromId(askerID);
        fFeedbackQuestion = qint16(question);
        changes |= 2;
    }
    if (counts != fFeedbackCounts) fFeedbackCounts = counts;
    if (shared != fFeedbackShared) {
        fFeedbackShared = shared;
        changes |= 4;
    }
    return changes;
}
