#pragma once

#include <QMap>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionUser.h"

class TSessionMgr;

// One group of a collaboration session (-1 all users, 0 the main group,
// 1 and up breakout groups): a handle that copies share; an empty handle
// reports the id -2. Completed with the session's groups; so far the
// participants, the floor and the content the group manager files in it.
class TSessionGroup {
public:
    TSessionGroup() = default;
    TSessionGroup(TSessionMgr* mgr, int id, long floorHolder);

    bool IsEmpty() const { return !fImpl; }
    int GetID() const;
    // The participant with that user id, or an empty one.
    TSessionUser GetUser(long id) const;
    long GetFloorHolderFCID() const;
    // The group's active content item, or an empty one.
    TContentItem GetActiveContent() const;
    TContentItem GetContent(const QString& id) const;

private:
    friend class TSessionGroupMgr;
    struct TImpl;
    QSharedPointer<TImpl> fImpl;
};
Q_DECLARE_METATYPE(TSessionGroup)
