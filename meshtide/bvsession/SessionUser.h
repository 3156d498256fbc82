#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

class TSessionGroupMgr;

// A participant of a collaboration session: a handle that copies share.
// An empty handle answers every query with a neutral value. Completed with
// the session's participants; so far what the share views read: the ids and
// the two questions about the local user.
class TSessionUser {
public:
    TSessionUser() = default;
    // Floor-control ids are the participants' user ids in this system.
    TSessionUser(TSessionGroupMgr* mgr, long userID, const QString& name, int groupID);

    bool IsEmpty() const { return !fImpl; }
    long GetID() const;
    long GetFCID() const;
    QString GetName() const;
    int GetGroupID() const;

    // The user's id is the group manager's own-user id.
    bool IsMe() const;
    // The user's floor-control id is the floor holder of the user's group.
    bool IsFloorHolder() const;

private:
    struct TImpl;
    QSharedPointer<TImpl> fImpl;
};
Q_DECLARE_METATYPE(TSessionUser)
