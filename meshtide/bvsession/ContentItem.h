#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "meshtide/bvsession/ContentType.h"

class TSessionGroup;
class TSessionMgr;
class TSessionMsg;
class TSessionUser;

// One content item (tab) of a collaboration session: a handle whose copies
// share one record, so every holder sees the group manager's changes. An
// item with an empty id stands for no item.
//
// An item in a group never changes directly: its requests go to the server
// and the item changes when the server's event comes back. A local item (in
// no group) changes at once through the group manager's handlers.
class TContentItem {
public:
    enum EStatus { kContentLocal = 0, kContentStaged = 1, kContentUnshared = 2, kContentShared = 3 };

    TContentItem();
    // The name is the type's, or the default name of its type id.
    TContentItem(TSessionMgr* mgr, const QString& id, const TContentType& type, EStatus status,
                 const QString& context);

    int status() const;
    QString id() const;
    QString name() const;
    QString context() const;
    TContentType type() const;
    TAgendaItem agendaItem() const;
    // The participants as the all-users group knows them; empty when unknown.
    TSessionUser creator() const;
    TSessionUser autoCloseUser() const;
    // The group holding the item; the empty group (id -2) for a local item.
    TSessionGroup group() const;
    // The item is its group's active content.
    bool active() const;
    // The group id and creator id as filed.
    int groupID() const;
    long creatorID() const;

    // Requests to the server, at priority 3. share() asks for staged or
    // unshared to shared, unstage() for staged to shared; both answer
    // whether the request was queued.
    bool share();
    bool unstage();
    void setAutoCloseUser(TSessionUser user);
    // Asks for the item to become its group's active content (status 3 only).
    bool setActive() const;
    // A local item closes at once; an item in a group asks the server.
    void close();
    // -3 is the current group; other negative groups send nothing. A local
    // item goes to the group as a new open request, which move() marks so
    // that the server's open event adopts this very item.
    void copy(int groupID);
    void move(int groupID);
    void copy(const TSessionGroup& group);
    void move(const TSessionGroup& group);
    // A local item changes at once (an equal value does nothing); an item in
    // a group asks the server; an item without id only stores the value.
    void setContext(const QString& context);
    void setName(const QString& name);

private:
    friend class TSessionGroupMgr;
    struct TImpl;

    // In a group by its group handle (id -1 or more).
    bool InGroup() const;
    // The target of copy() and move(): -3 becomes the current group.
    int TargetGroup(int groupID) const;
    void CopyOrMove(int groupID, bool move);
    bool Send(TSessionMsg& msg, bool built) const;

    QSharedPointer<TImpl> fImpl;
};
Q_DECLARE_METATYPE(TContentItem)
