#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QString>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionUser.h"

class TAgendaItem;
class TContentType;
class TSessionMgr;
struct TSessionGroupImpl;

// One group of a collaboration session (-1 all users, 0 the main group,
// 1 and up breakout groups): a handle on one shared record, counted
// atomically. It keeps the group's participants in nine lists by kind, its
// floor holder, feedback question and content, and sends the group-wide
// commands. The empty handle reports the id -2 and sends nothing.
class TSessionGroup {
public:
    enum EUserTypes {
        kUserTypeAll = 0,
        kUserTypeLeaders = 1,
        kUserTypeAssistants = 2,
        kUserTypeLeadersAndAssistants = 3,
        kUserTypeParticipants = 4,
        kUserTypeStatusOne = 5,
        kUserTypeBridgeOnly = 6,
        kUserTypeCaptioners = 7,
        kUserTypeFloorExcluded = 8,
    };
    static constexpr int kUserTypeCount = 9;

    TSessionGroup();
    TSessionGroup(TSessionMgr* mgr, int groupId, long floorHolderId);
    TSessionGroup(const TSessionGroup& other);
    TSessionGroup& operator=(const TSessionGroup& other);
    ~TSessionGroup();

    bool IsEmpty() const { return !fImpl; }
    int GetID() const;
    bool IsMain() const;
    // The group manager's current group.
    bool IsCurrent() const;
    long GetFloorHolderFCID() const;
    TSessionUser GetFloorHolder() const;
    // The participant with that user id, or an empty one.
    TSessionUser GetUser(long userId) const;
    int GetCount(EUserTypes type) const;
    // In ascending user id; false (out untouched) for the empty handle.
    bool GetUsers(QList<TSessionUser>& out, EUserTypes type) const;
    short GetFeedbackQuestion() const;
    TSessionUser GetFeedbackAsker() const;
    bool IsFeedbackShared() const;
    // 0 outside the list.
    long GetFeedbackAnswerCount(int answer) const;
    void GetFeedbackAnswerCounts(QList<long>& out) const;
    TContentItem GetContent(const QString& id) const;
    // In ascending content id; false (out untouched) for the empty handle.
    bool GetContent(QList<TContentItem>& out) const;
    // The group's active content item, or an empty one.
    TContentItem GetActiveContent() const;

    // Files a participant by role, status, bridge, captions and floor; one
    // already in the all list is never filed again.
    void HandleAddUser(TSessionUser user);
    void HandleRemoveUser(TSessionUser user);
    // Files or unfiles the participant among the captioners.
    void HandleCaptionerChanged(TSessionUser user, bool enabled);

    void ClearFeedback();
    void ClearAllStatuses();
    bool SetFeedbackShared(bool shared);
    // An empty asker goes as id 0; without one, the local participant asks.
    bool SetFeedbackQuestion(short question, TSessionUser asker);
    bool SetFeedbackQuestion(short question);
    // Opens content in this group: the id under which the server will
    // announce it, or empty when nothing was sent.
    QString Invoke(TAgendaItem item, TContentItem::EStatus status, QString name);
    QString Invoke(TContentType type, QString const& context, TContentItem::EStatus status, QString name);
    QString Invoke(TContentType type, TContentItem::EStatus status, QString name);

private:
    friend class TSessionGroupMgr;
    bool Send(const TSessionMsg& msg, bool built) const;
    // The content-opened request both Invoke forms send.
    QString SendInvoke(const TContentType& type, TContentItem::EStatus status, const QString& id,
                       const QString& name, quint32 agendaInstance, const QByteArray& context) const;
    QExplicitlySharedDataPointer<TSessionGroupImpl> fImpl;
};
Q_DECLARE_METATYPE(TSessionGroup)
