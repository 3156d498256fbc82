#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionUser.h"

class TSessionMgr;

// The roster of a collaboration session: its groups, participants and
// content items, fed by the session manager's event slots on the manager's
// thread. The content maps are also read from other threads (the scraper
// asks what a share's item is), so they change under a lock of their own.
// Its own signal always comes before the participant object's.
class TSessionGroupMgr : public QObject {
    Q_OBJECT

public:
    explicit TSessionGroupMgr(TSessionMgr* mgr);
    ~TSessionGroupMgr() override;

    // -3 is the current group; an empty handle when there is no such group.
    // Never creates one.
    TSessionGroup At(int id) const;
    // Content of the session (the server's and the local items) and the
    // local items alone; an empty item when unknown, lists in ascending id.
    TContentItem GetContent(const QString& id) const;
    TContentItem GetLocalContent(const QString& id) const;
    bool GetContent(QList<TContentItem>& out) const;
    bool GetLocalContent(QList<TContentItem>& out) const;

    // A present participant is updated, not moved, and gets no signal.
    void HandleAddUser(long userID, QString name, QString phone, long databaseID,
                       unsigned short groupID, unsigned char roleFlags);
    void HandleRemoveUser(long userID);
    // Everyone not listed in the server's id list (command 40) leaves.
    void HandleUserIDList(TSessionMsg msg);
    void HandleRenameUser(long userID, QString name);
    void HandleUserSetStatus(long userID, int status);
    void HandleSetConfUserStatus(long userID, unsigned long status);
    void HandleUserGroupChange(long userID, unsigned short groupID);
    // Stored for any group; announced only for the current one.
    void HandleGroupStatus(unsigned short groupID, long floorHolderID, long askerID, short question,
                           const QList<long>& answerCounts, bool shared);
    void HandleAnswerFeedback(long userID, unsigned short answer);

    void HandleMergeUserFailed(long firstID, long secondID);
    // An unknown id is reported as the empty participant.
    void HandleDialOutFailed(long userID);
    void HandleBridgePauseRecordResult(long userID);
    void HandleBridgeRecordResult(long userID, bool start);
    void HandleBridgeRecordingAvail(long userID, QString confID);
    void HandleBridgeRecDialStatus(long userID, QString confID, QString status);
    void HandleBridgeRecDialResult(long userID, QString confID);
    void HandleBridgeRecordingEnd();
    void HandleBridgeReceivingAudio(bool on);
    void HandleBridgeLeaderArrived(bool arrived);

    void HandleBreakoutStart(unsigned int value) { emit sigBreakoutStart(value); }
    void HandleBreakoutTime(unsigned int value) { emit sigBreakoutTime(value); }
    void HandleBreakoutTimeChange(unsigned int value) { emit sigBreakoutChangeTime(value); }
    void HandleBreakoutEnd() { emit sigBreakoutEnd(); }
    // Content events; group ids are signed here. An open event adopts a
    // local item that is move-pending or of type 18.
    void HandleContentOpened(TContentItem::EStatus status, QString id, QString name,
                             const TContentType& type, const TAgendaItem& agendaItem, short groupID,
                             long creatorID, long autoCloseUserID, QString context);
    // Never creates the group; an empty id clears its active content.
    void HandleContentActivated(QString id, short groupID);
    void HandleContentClosed(QString id);
    // Creates the group even for an unknown id.
    void HandleContentMoved(QString id, short groupID);
    // Each emits only for a changed value.
    void HandleContentSetAutoClose(QString id, long autoCloseUserID);
    void HandleContentSetStatus(QString id, TContentItem::EStatus status);
    void HandleContentSetName(QString id, QString name);
    void HandleContentSetContext(QString id, QString context);

    // Asks the server for a hidden item in the group; its id, or empty
    // when nothing was sent (a negative group, a local-only type).
    QString Stage(int groupID, TContentType type, QString const& context);
    QString Stage(int groupID, TContentType type);
    QString Stage(int groupID, TAgendaItem item);
    // Brings up content: an item already open, a new local item, or an open
    // request to the current group. Its id, or empty.
    QString Invoke(TContentType type, QString const& context, TContentItem::EStatus status, QString name);
    QString Invoke(TContentType type, TContentItem::EStatus status, QString name);
    QString Invoke(TAgendaItem item, TContentItem::EStatus status, QString name);
    // The session ended: fresh groups -1 and 0 and no own id; the content
    // lists and the current group id stay.
    void HandleSessionLeave();

    // The local user's participant id; 0 while unknown.
    long fMyFCID = 0;
    // The local user's group.
    int fCurrentGroupID = 0;

signals:
    void sigUserJoined(TSessionUser user);
    void sigUserLeft(TSessionUser user);
    void sigFloorHolder(TSessionUser user);
    void sigUserStatus(TSessionUser user);
    void sigFeedback(TSessionUser user);
    void sigFeedbackQuestion(TSessionUser asker, short question);
    void sigFeedbackCounts();
    void sigFeedbackShared(bool shared);
    void sigUserChangedGroup(TSessionUser user, TSessionGroup newGroup, TSessionGroup oldGroup);
    void sigConfUserStatus(TSessionUser user);
    void sigBridgeRecDialStatus(TSessionUser user, QString confID, QString status);
    void sigBridgeRecDialResult(TSessionUser user, QString confID);
    void sigBridgeRecordingAvail(TSessionUser user, QString confID);
    void sigBridgeRecordResult(TSessionUser user, bool start);
    void sigBridgePauseRecordResult(TSessionUser user);
    void sigBridgeReceivingAudio(bool isReceivingAudio);
    void sigBridgeRecordingEnd();
    void sigBridgeLeaderArrived(bool hasArrived);
    void sigBridgeOnlyUsersChanged();
    void sigDialOutFailed(TSessionUser user);
    void sigMergeUserFailed(TSessionUser firstUser, TSessionUser secondUser);
    void sigRenameUser(TSessionUser user);
    void sigBreakoutStart(unsigned int);
    void sigBreakoutEnd();
    void sigBreakoutChangeTime(unsigned int);
    void sigBreakoutTime(unsigned int);
    void sigContentOpened(TContentItem item);
    void sigContentMoved(TContentItem item, TSessionGroup newGroup, TSessionGroup oldGroup);
    void sigContentClosed(TContentItem item);
    // An empty group: a local activation, the item brought to the front.
    void sigContentActivated(TContentItem item, TSessionGroup group);
    void sigContentContextChanged(TContentItem item);
    void sigContentNameChanged(TContentItem item);
    void sigContentStatusChanged(TContentItem item);
    void sigContentAutoCloseChanged(TContentItem item);

private:
    TSessionGroup& group(int id);
    // The participant of the all-users group; empty when unknown or id 0.
    TSessionUser ValidUser(long userID) const;
    void RemoveUser(TSessionUser user);
    void CheckStatusActions(ESessionUserStatus status);
    QString SendStage(int groupID, const TContentType& type, const QString& name, quint32 agendaInstance,
                      const QByteArray& context);
    // Reports the item open already: activation by the server when it is
    // shared and the local user holds the floor, else a local activation.
    void BringUp(const TContentItem& item, bool askServer);
    QString CreateLocal(const QString& id, const TContentType& type, const QString& context, const QString& name,
                        const TAgendaItem& agendaItem);
    // Stores a changed value of a known item and emits signal.
    template <typename TField, typename TValue>
    void SetContentField(const QString& id, TField TContentItem::TImpl::*field, const TValue& value,
                         void (TSessionGroupMgr::*signal)(TContentItem));
    // Leaves the group's content map, and its active id when it was this one.
    static void RemoveFromGroup(TSessionGroup& group, const QString& id);

    TSessionMgr* fSessionMgr;
    void CreateStandardGroups();

    QMap<int, TSessionGroup> fGroups;
    // Written on the manager's thread under the lock; read under it elsewhere.
    mutable QReadWriteLock fContentLock;
    QMap<QString, TContentItem> fContent;
    QMap<QString, TContentItem> fLocalContent;
};
