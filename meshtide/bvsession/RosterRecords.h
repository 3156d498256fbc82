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

struct TContentItem::TImpl {
    TSessionMgr* fSessionMgr = nullptr;
    QString fID;
    QString fName;
    int fStatus = kContentLocal;
    TContentType fContentType;
    int fGroupID = -1;
    long fCreatorID = 0;
    QString fContext;
};
