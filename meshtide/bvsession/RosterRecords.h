#pragma once

// The shared records behind the roster's handles; only the roster's own
// files see them.
#include <QList>
#include <QMap>
#include <QSharedData>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionUser.h"

class TSessionGroupMgr;
class TSessionMgr;

// A group's record: its id, the nine user lists, the floor, the feedback
// question and the content open in it.
struct TSessionGroupImpl : QSharedData {
    TSessionMgr* fSessionMgr = nullptr;
    int fID = -1;
    QMap<long, TSessionUser> fUsers[TSessionGroup::kUserTypeCount];
    long fFloorHolder = 0;
    QMap<QString, TContentItem> fContent;
    QString fActiveContentID;
    TSessionUser fFeedbackAsker;
    qint16 fFeedbackQuestion = -1;
    QList<long> fFeedbackAnswerCounts;
    bool fFeedbackShared = false;
};

// The role byte the server sends with a participant: the low seven bits
// 1 assistant, 2 leader, anything else participant; bit 7 floor-excluded.
inline TSessionConfig::ERoles RoleFromFlags(unsigned char roleFlags) {
    switch (roleFlags & 0x7F) {
    case 1: return TSessionConfig::kRoleAssistant;
    case 2: return TSessionConfig::kRoleLeader;
    default: return TSessionConfig::kRoleParticipant;
    }
}
inline bool FloorExcludedFromFlags(unsigned char roleFlags) { return roleFlags & 0x80; }

struct TContentItem::TImpl {
    TSessionMgr* fSessionMgr = nullptr;
    int fStatus = kContentLocal;
    QString fID;
    QString fName;
    TContentType fContentType;
    TAgendaItem fAgendaItem;
    int fGroupID = -1;
    long fCreatorID = 0;
    long fAutoCloseUserID = 0;
    QString fContext;
    // A move into a group was asked for; the server's open event adopts the item.
    bool fMovePending = false;
};
