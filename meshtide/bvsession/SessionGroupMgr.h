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
// content items, fed by the session manager's event slots on the manager's
// thread (no lock). Its own signal always comes before the participant
// object's. The content handlers are completed with the content events.
class TSessionGroupMgr : public QObject {
    Q_OBJECT

public:
    explicit TSessionGroupMgr(TSessionMgr* mgr);
    ~TSessionGroupMgr() override;

    // -3 is the current group; an empty handle when there is no such group.
    // Never creates one.
    TSessionGroup At(int id) const;
    TContentItem GetContent(const QString& id) const { return fContent.value(id); }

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
    // Local items and their adoption come with the content events.
    void HandleContentOpened(TContentItem::EStatus status, QString id, QString name,
                             const TContentType& type, const TAgendaItem& agendaItem, short groupID,
                             long creatorID, long autoCloseUserID, QString context);
    void HandleContentActivated(QString id, short groupID);
    void HandleContentClosed(QString id);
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
    void sigContentClosed(TContentItem item);
    void sigContentActivated(TContentItem item, TSessionGroup group);

private:
    TSessionGroup& group(int id);
    // The participant of the all-users group; empty when unknown or id 0.
    TSessionUser ValidUser(long userID) const;
    void RemoveUser(TSessionUser user);
    void CheckStatusActions(ESessionUserStatus status);

    TSessionMgr* fSessionMgr;
    void CreateStandardGroups();

    QMap<int, TSessionGroup> fGroups;
    QMap<QString, TContentItem> fContent;
};
