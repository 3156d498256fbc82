#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionUser.h"

class TSessionMgr;

// The roster of a collaboration session: its groups, participants and
// content items, fed by the session manager's event slots. Its core (the
// groups -1 and 0, the lookups, the own id and current group, the leave
// reset) is whole; its event handlers are completed with the roster, so far
// filing participants, the floor holder and content.
class TSessionGroupMgr : public QObject {
    Q_OBJECT

public:
    explicit TSessionGroupMgr(TSessionMgr* mgr);
    ~TSessionGroupMgr() override;

    // -3 is the current group; an empty handle when there is no such group.
    // Never creates one.
    TSessionGroup At(int id) const;
    TContentItem GetContent(const QString& id) const { return fContent.value(id); }

    void HandleAddUser(long userID, QString name, QString phone, long databaseID,
                       unsigned short groupID, unsigned char roleFlags);
    // Of a group's status only the floor holder so far.
    void HandleGroupStatus(unsigned short groupID, long floorHolderID, long askerID, short question,
                           const QList<long>& answerCounts, bool shared);
    // Local items and their adoption come with the content events.
    void HandleContentOpened(TContentItem::EStatus status, QString id, QString name,
                             const TContentType& type, const TAgendaItem& agendaItem, short groupID,
                             long creatorID, long autoCloseUserID, QString context);
    void HandleContentActivated(QString id, short groupID);
    void HandleContentClosed(QString id);
    // The session ended: fresh groups -1 and 0 and no own id; the content
    // lists and the current group id stay.
    void HandleSessionLeave();
    // The server's list of present participant ids (command 40). Completed
    // with the group manager.
    void HandleUserIDList(TSessionMsg) {}

    // The local user's participant id; 0 while unknown.
    long fMyFCID = 0;
    // The local user's group.
    int fCurrentGroupID = 0;

signals:
    void sigContentOpened(TContentItem item);
    void sigContentClosed(TContentItem item);
    void sigContentActivated(TContentItem item, TSessionGroup group);

private:
    TSessionGroup& group(int id);

    TSessionMgr* fSessionMgr;
    void CreateStandardGroups();

    QMap<int, TSessionGroup> fGroups;
    QMap<QString, TContentItem> fContent;
};
