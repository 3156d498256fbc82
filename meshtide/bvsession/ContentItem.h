#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "meshtide/bvsession/ContentType.h"

class TSessionMgr;
class TSessionUser;

// One content item (tab) of a collaboration session: a handle whose copies
// share one record, so every holder sees the group manager's changes. An
// item with an empty id stands for no item. Completed with the content
// items; so far the fields the group manager files and the share views
// read, and the activation request.
class TContentItem {
public:
    enum EStatus { kContentLocal = 0, kContentStaged = 1, kContentUnshared = 2, kContentShared = 3 };

    TContentItem();
    TContentItem(TSessionMgr* mgr, const QString& id, const TContentType& type, EStatus status,
                 const QString& context);

    QString id() const;
    QString name() const;
    QString context() const;
    int status() const;
    TContentType type() const;
    int groupID() const;
    long creatorID() const;
    // The creator as the all-users group knows it; empty when unknown.
    TSessionUser creator() const;

    // Asks the server to make the item its group's active content (command
    // 116); only for an item with an id, in a group, in status 3.
    bool setActive() const;

private:
    friend class TSessionGroupMgr;
    struct TImpl;
    QSharedPointer<TImpl> fImpl;
};
Q_DECLARE_METATYPE(TContentItem)
