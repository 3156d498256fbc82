#include "meshtide/bvsession/SessionGroup.h"

#include "meshtide/bvsession/ContentRequests.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

TSessionGroup::TSessionGroup() = default;

TSessionGroup::TSessionGroup(TSessionMgr* mgr, int groupId, long floorHolderId) : fImpl(new TSessionGroupImpl) {
    fImpl->fSessionMgr = mgr;
    fImpl->fID = groupId;
    fImpl->fFloorHolder = floorHolderId;
}

TSessionGroup::TSessionGroup(const TSessionGroup& other) = default;
TSessionGroup& TSessionGroup::operator=(const TSessionGroup& other) = default;
TSessionGroup::~TSessionGroup() = default;

int TSessionGroup::GetID() const { return fImpl ? fImpl->fID : -2; }

bool TSessionGroup::IsMain() const { return fImpl && fImpl->fID == 0; }

bool TSessionGroup::IsCurrent() const {
    return fImpl && fImpl->fSessionMgr && fImpl->fSessionMgr->fGroupMgr &&
           fImpl->fID == fImpl->fSessionMgr->fGroupMgr->fCurrentGroupID;
}

long TSessionGroup::GetFloorHolderFCID() const { return fImpl ? fImpl->fFloorHolder : 0; }

TSessionUser TSessionGroup::GetFloorHolder() const { return GetUser(GetFloorHolderFCID()); }

TSessionUser TSessionGroup::GetUser(long userId) const {
    return fImpl ? fImpl->fUsers[kUserTypeAll].value(userId) : TSessionUser();
}

int TSessionGroup::GetCount(EUserTypes type) const { return fImpl ? fImpl->fUsers[type].size() : 0; }

bool TSessionGroup::GetUsers(QList<TSessionUser>& out, EUserTypes type) const {
    if (!fImpl) return false;
    out = fImpl->fUsers[type].values();
    return true;
}

short TSessionGroup::GetFeedbackQuestion() const { return fImpl ? fImpl->fFeedbackQuestion : -1; }

TSessionUser TSessionGroup::GetFeedbackAsker() const { return fImpl ? fImpl->fFeedbackAsker : TSessionUser(); }

bool TSessionGroup::IsFeedbackShared() const { return fImpl && fImpl->fFeedbackShared; }

long TSessionGroup::GetFeedbackAnswerCount(int answer) const {
    if (!fImpl || answer < 0 || answer >= fImpl->fFeedbackAnswerCounts.size()) return 0;
    return fImpl->fFeedbackAnswerCounts.at(answer);
}

void TSessionGroup::GetFeedbackAnswerCounts(QList<long>& out) const {
    if (fImpl) out = fImpl->fFeedbackAnswerCounts;
}

TContentItem TSessionGroup::GetContent(const QString& id) const {
    return fImpl ? fImpl->fContent.value(id) : TContentItem();
}

bool TSessionGroup::GetContent(QList<TContentItem>& out) const {
    if (!fImpl) return false;
    out = fImpl->fContent.values();
    return true;
}

TContentItem TSessionGroup::GetActiveContent() const {
    if (!fImpl || fImpl->fActiveContentID.isEmpty()) return TContentItem();
    return fImpl->fContent.value(fImpl->fActiveContentID);
}

void TSessionGroup::HandleAddUser(TSessionUser user) {
    if (!fImpl || user.GetID() == 0) return;
    const long id = user.GetID();
    if (fImpl->fUsers[kUserTypeAll].contains(id)) return;
    fImpl->fUsers[kUserTypeAll].insert(id, user);
    switch (user.GetRole()) {
    case TSessionConfig::kRoleLeader:
        fImpl->fUsers[kUserTypeLeaders].insert(id, user);
        fImpl->fUsers[kUserTypeLeadersAndAssistants].insert(id, user);
        break;
    case TSessionConfig::kRoleAssistant:
        fImpl->fUsers[kUserTypeAssistants].insert(id, user);
        fImpl->fUsers[kUserTypeLeadersAndAssistants].insert(id, user);
        break;
    default: fImpl->fUsers[kUserTypeParticipants].insert(id, user); break;
    }
    if (user.GetStatus() == kStatusRaisedHand) fImpl->fUsers[kUserTypeStatusOne].insert(id, user);
    if (user.IsBridgeOnly()) fImpl->fUsers[kUserTypeBridgeOnly].insert(id, user);
    if (user.IsCaptionsEnabled()) fImpl->fUsers[kUserTypeCaptioners].insert(id, user);
    if (user.IsFloorExcluded()) fImpl->fUsers[kUserTypeFloorExcluded].insert(id, user);
}

void TSessionGroup::HandleCaptionerChanged(TSessionUser user, bool enabled) {
    if (!fImpl || user.GetID() == 0) return;
    if (enabled)
        fImpl->fUsers[kUserTypeCaptioners].insert(user.GetID(), user);
    else
        fImpl->fUsers[kUserTypeCaptioners].remove(user.GetID());
}

void TSessionGroup::HandleRemoveUser(TSessionUser user) {
    if (!fImpl || user.GetID() == 0) return;
    for (auto& list : fImpl->fUsers) list.remove(user.GetID());
}

// --- Commands -----------------------------------------------------------------------------

bool TSessionGroup::Send(const TSessionMsg& msg, bool built) const {
    return built && fImpl->fSessionMgr && fImpl->fSessionMgr->SendMsg(msg, TSessionMsg::ePriority3);
}

void TSessionGroup::ClearFeedback() {
    if (!fImpl) return;
    TSessionMsg msg(TSessionMsg::kCmd_ClearFeedback, 128);
    Send(msg, msg.AddParam(quint16(fImpl->fID)));
}

void TSessionGroup::ClearAllStatuses() {
    if (!fImpl) return;
    TSessionMsg msg(TSessionMsg::ECommands(67), 128);
    Send(msg, msg.AddParam(quint16(fImpl->fID)));
}

bool TSessionGroup::SetFeedbackShared(bool shared) {
    if (!fImpl) return false;
    TSessionMsg msg(TSessionMsg::kCmd_SetFeedbackShared, 128);
    return Send(msg, msg.AddParam(quint16(fImpl->fID)) && msg.AddParam(quint8(shared ? 1 : 0)));
}

bool TSessionGroup::SetFeedbackQuestion(short question, TSessionUser asker) {
    if (!fImpl) return false;
    TSessionMsg msg(TSessionMsg::kCmd_SetFeedbackQuestion, 128);
    return Send(msg, msg.AddParam(quint16(fImpl->fID)) && msg.AddParam(quint32(asker.GetID())) &&
                         msg.AddParam(quint16(question)));
}

bool TSessionGroup::SetFeedbackQuestion(short question) {
    if (!fImpl || !fImpl->fSessionMgr) return false;
    return SetFeedbackQuestion(question, fImpl->fSessionMgr->GetMe());
}

QString TSessionGroup::Invoke(TContentType type, QString const& context, TContentItem::EStatus status,
                              QString name) {
    const QString id = type.GetType() == kFixedIdContentType ? QString::fromLatin1(kFixedContentId) : NewContentId();
    return SendInvoke(type, status, id, name.isEmpty() ? type.GetName() : name, 0xFFFFFFFF, context.toUtf8());
}

QString TSessionGroup::Invoke(TContentType type, TContentItem::EStatus status, QString name) {
    return Invoke(type, QString(), status, name);
}

QString TSessionGroup::Invoke(TAgendaItem item, TContentItem::EStatus status, QString name) {
    return SendInvoke(item.GetContentType(), status, NewContentId(), name.isEmpty() ? item.GetName() : name,
                      quint32(item.GetInstanceID()), QByteArray());
}

QString TSessionGroup::SendInvoke(const TContentType& type, TContentItem::EStatus status, const QString& id,
                                  const QString& name, quint32 agendaInstance, const QByteArray& context) const {
    if (!fImpl || type.IsLocalOnly()) return QString();
    if (type.IsNoActivate()) status = TContentItem::kContentUnshared;
    if (status == TContentItem::kContentLocal) return QString();
    TContentOpenRequest request;
    request.status = quint8(status);
    request.id = id;
    request.name = name;
    request.typeId = quint32(type.GetType());
    request.agendaInstance = agendaInstance;
    request.groupId = quint16(fImpl->fID);
    request.creatorId = fImpl->fSessionMgr && fImpl->fSessionMgr->fGroupMgr ? quint32(fImpl->fSessionMgr->fGroupMgr->fMyFCID) : 0;
    request.context = context;
    TSessionMsg msg(TSessionMsg::kCmd_ContentOpened, 128);
    return Send(msg, request.BuildInto(msg)) ? id : QString();
}
