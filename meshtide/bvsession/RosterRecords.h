#pragma once

// The shared records behind the roster's handles; only the roster's own
// files see them.
#include <QMap>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionUser.h"

class TSessionGroupMgr;
class TSessionMgr;

struct TSessionUser::TImpl {
    TSessionGroupMgr* fGroupMgr = nullptr;
    long fID = 0;
    QString fName;
    int fGroupID = 0;
};

struct TSessionGroup::TImpl {
    TSessionMgr* fSessionMgr = nullptr;
    int fID = -1;
    QMap<long, TSessionUser> fUsers;
    long fFloorHolder = 0;
    QMap<QString, TContentItem> fContent;
    QString fActiveContentID;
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
