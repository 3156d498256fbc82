// The content half of the group manager: the server's content events,
// staging and invoking, and the local items.
#include "meshtide/bvsession/SessionGroupMgr.h"

#include "meshtide/bvsession/ContentRequests.h"
#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

// The types whose one open item is brought up again instead of a new one.
bool IsReusedType(int typeId) {
    switch (typeId) {
    case 200:
    case 201:
    case 202:
    case 208:
    case 210: return true;
    default: return false;
    }
}

// The status an invocation asks for: local for a local-only type, unshared
// instead of shared for a type that must not be activated.
TContentItem::EStatus EffectiveStatus(const TContentType& type, TContentItem::EStatus status) {
    if (type.IsLocalOnly()) return TContentItem::kContentLocal;
    if (status == TContentItem::kContentShared && type.IsNoActivate()) return TContentItem::kContentUnshared;
    return status;
}

bool SameEntry(const TAgendaItem& a, const TAgendaItem& b) {
    return a.GetID() == b.GetID() && a.GetInstanceID() == b.GetInstanceID();
}

}  // namespace

TContentItem TSessionGroupMgr::GetContent(const QString& id) const {
    TReadLocker lock(&fContentLock);
    return fContent.value(id);
}

TContentItem TSessionGroupMgr::GetLocalContent(const QString& id) const {
    TReadLocker lock(&fContentLock);
    return fLocalContent.value(id);
}

bool TSessionGroupMgr::GetContent(QList<TContentItem>& out) const {
    TReadLocker lock(&fContentLock);
    out = fContent.values();
    return true;
}

bool TSessionGroupMgr::GetLocalContent(QList<TContentItem>& out) const {
    TReadLocker lock(&fContentLock);
    out = fLocalContent.values();
    return true;
}

void TSessionGroupMgr::RemoveFromGroup(TSessionGroup& group, const QString& id) {
    group.fImpl->fContent.remove(id);
    if (group.fImpl->fActiveContentID == id) group.fImpl->fActiveContentID.clear();
}

// --- Events ----------------------------------------------------------------------------------

void TSessionGroupMgr::HandleContentOpened(TContentItem::EStatus status, QString id, QString name,
                                           const TContentType& type, const TAgendaItem& agendaItem,
                                           short groupID, long creatorID, long autoCloseUserID, QString context) {
    TSessionGroup& target = group(groupID);
    TContentItem item;
    bool adopted = false;
    {
        TWriteLocker lock(&fContentLock);
        const auto local = fLocalContent.find(id);
        if (local != fLocalContent.end() &&
            (local->fImpl->fMovePending || local->type().GetType() == kFixedIdContentType)) {
            item = *local;
            fLocalContent.erase(local);
            item.fImpl->fMovePending = false;
            item.fImpl->fStatus = status;
            adopted = true;
        } else {
            TContentItem::TImpl& fields = *item.fImpl;
            fields.fSessionMgr = fSessionMgr;
            fields.fStatus = status;
            fields.fID = id;
            fields.fName = name;
            fields.fContentType = type;
            fields.fAgendaItem = agendaItem;
            fields.fCreatorID = creatorID;
            fields.fAutoCloseUserID = autoCloseUserID;
            fields.fContext = context;
        }
        item.fImpl->fGroupID = target.GetID();
        target.fImpl->fContent.insert(id, item);
        // A local item copied into the group keeps its id here.
        if (!fContent.contains(id)) fContent.insert(id, item);
    }
    if (adopted)
        emit sigContentMoved(item, target, TSessionGroup());
    else
        emit sigContentOpened(item);
}

void TSessionGroupMgr::HandleContentActivated(QString id, short groupID) {
    const auto it = fGroups.find(groupID);
    if (it == fGroups.end()) return;
    if (id.isEmpty()) {
        it->fImpl->fActiveContentID.clear();
        emit sigContentActivated(TContentItem(), *it);
        return;
    }
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd() || found->group().GetID() != groupID) return;
    it->fImpl->fActiveContentID = id;
    emit sigContentActivated(*found, *it);
}

void TSessionGroupMgr::HandleContentClosed(QString id) {
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd()) return;
    const TContentItem item = *found;
    TSessionGroup holder = item.group();
    {
        TWriteLocker lock(&fContentLock);
        if (holder.GetID() <= -2)
            fLocalContent.remove(id);
        else
            RemoveFromGroup(holder, id);
        fContent.remove(id);
    }
    emit sigContentClosed(item);
}

void TSessionGroupMgr::HandleContentMoved(QString id, short groupID) {
    TSessionGroup newGroup = group(groupID);
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd()) return;
    const TContentItem item = *found;
    TSessionGroup oldGroup = item.group();
    if (oldGroup.GetID() >= -1) RemoveFromGroup(oldGroup, id);
    item.fImpl->fGroupID = newGroup.GetID();
    newGroup.fImpl->fContent.insert(id, item);
    emit sigContentMoved(item, newGroup, oldGroup);
}

template <typename TField, typename TValue>
void TSessionGroupMgr::SetContentField(const QString& id, TField TContentItem::TImpl::*field, const TValue& value,
                                       void (TSessionGroupMgr::*signal)(TContentItem)) {
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd()) return;
    TContentItem::TImpl& fields = *found->fImpl;
    if (fields.*field == TField(value)) return;
    fields.*field = TField(value);
    emit(this->*signal)(*found);
}

void TSessionGroupMgr::HandleContentSetAutoClose(QString id, long autoCloseUserID) {
    SetContentField(id, &TContentItem::TImpl::fAutoCloseUserID, autoCloseUserID,
                    &TSessionGroupMgr::sigContentAutoCloseChanged);
}

void TSessionGroupMgr::HandleContentSetStatus(QString id, TContentItem::EStatus status) {
    SetContentField(id, &TContentItem::TImpl::fStatus, int(status), &TSessionGroupMgr::sigContentStatusChanged);
}

void TSessionGroupMgr::HandleContentSetName(QString id, QString name) {
    SetContentField(id, &TContentItem::TImpl::fName, name, &TSessionGroupMgr::sigContentNameChanged);
}

void TSessionGroupMgr::HandleContentSetContext(QString id, QString context) {
    SetContentField(id, &TContentItem::TImpl::fContext, context, &TSessionGroupMgr::sigContentContextChanged);
}

// --- Staging ---------------------------------------------------------------------------------

QString TSessionGroupMgr::SendStage(int groupID, const TContentType& type, const QString& name,
                                    quint32 agendaInstance, const QByteArray& context) {
    if (groupID < 0 || type.IsLocalOnly()) return QString();
    TContentOpenRequest request;
    request.status = TContentItem::kContentStaged;
    request.id = NewContentId();
    request.name = name;
    request.typeId = quint32(type.GetType());
    request.agendaInstance = agendaInstance;
    request.groupId = quint16(groupID);
    request.creatorId = quint32(fMyFCID);
    request.context = context;
    TSessionMsg msg(TSessionMsg::kCmd_ContentOpened, 128);
    if (!request.BuildInto(msg) || !fSessionMgr->SendMsg(msg, TSessionMsg::ePriority3)) return QString();
    return request.id;
}

QString TSessionGroupMgr::Stage(int groupID, TContentType type, QString const& context) {
    return SendStage(groupID, type, type.GetName(), 0xFFFFFFFF, context.toUtf8());
}

QString TSessionGroupMgr::Stage(int groupID, TContentType type) { return Stage(groupID, type, QString()); }

QString TSessionGroupMgr::Stage(int groupID, TAgendaItem item) {
    return SendStage(groupID, item.GetContentType(), item.GetName(), quint32(item.GetInstanceID()), QByteArray());
}

// --- Invoking --------------------------------------------------------------------------------

void TSessionGroupMgr::BringUp(const TContentItem& item, bool askServer) {
    if (askServer)
        item.setActive();
    else
        emit sigContentActivated(item, TSessionGroup());
}

QString TSessionGroupMgr::CreateLocal(const QString& id, const TContentType& type, const QString& context,
                                      const QString& name, const TAgendaItem& agendaItem) {
    TContentItem item(fSessionMgr, id, type, TContentItem::kContentLocal, context);
    if (!name.isEmpty()) item.fImpl->fName = name;
    item.fImpl->fAgendaItem = agendaItem;
    item.fImpl->fCreatorID = fMyFCID;
    {
        TWriteLocker lock(&fContentLock);
        fLocalContent.insert(id, item);
        fContent.insert(id, item);
    }
    emit sigContentOpened(item);
    return id;
}

QString TSessionGroupMgr::Invoke(TContentType type, QString const& context, TContentItem::EStatus status,
                                 QString name) {
    const TContentItem::EStatus effective = EffectiveStatus(type, status);
    TSessionGroup current = At(-3);
    const bool floor = fSessionMgr->IsFloorHolder();
    if (type.GetType() == kFixedIdContentType) {
        // Local items first: a group's item of the same id is not visited.
        QMap<QString, TContentItem> candidates = fLocalContent;
        if (!current.IsEmpty())
            for (auto it = current.fImpl->fContent.cbegin(); it != current.fImpl->fContent.cend(); ++it)
                if (!candidates.contains(it.key())) candidates.insert(it.key(), it.value());
        QString result;
        bool handled = false;
        for (const TContentItem& candidate : candidates) {
            if (candidate.type().GetType() != kFixedIdContentType) continue;
            if (effective == TContentItem::kContentShared && candidate.status() == TContentItem::kContentLocal)
                continue;
            BringUp(candidate, candidate.status() == TContentItem::kContentShared && floor);
            result = candidate.id();
            handled = true;
        }
        if (handled) return result;
    } else if ((effective == TContentItem::kContentLocal || effective == TContentItem::kContentUnshared) &&
               IsReusedType(type.GetType())) {
        QList<TContentItem> open = fLocalContent.values();
        if (!current.IsEmpty()) open += current.fImpl->fContent.values();
        for (const TContentItem& item : open) {
            if (item.type().GetType() != type.GetType()) continue;
            emit sigContentActivated(item, TSessionGroup());
            return item.id();
        }
    }
    if (effective == TContentItem::kContentLocal) {
        const QString id = type.GetType() == kFixedIdContentType ? QString::fromLatin1(kFixedContentId)
                           : name.isEmpty()                      ? NewContentId()
                                                                 : name;
        return CreateLocal(id, type, context, name, TAgendaItem());
    }
    return current.Invoke(type, context, effective, name);
}

QString TSessionGroupMgr::Invoke(TContentType type, TContentItem::EStatus status, QString name) {
    return Invoke(type, QString(), status, name);
}

QString TSessionGroupMgr::Invoke(TAgendaItem item, TContentItem::EStatus status, QString name) {
    const TContentType type = item.GetContentType();
    const TContentItem::EStatus effective = EffectiveStatus(type, status);
    TSessionGroup current = At(-3);
    if (effective == TContentItem::kContentLocal || effective == TContentItem::kContentUnshared) {
        for (const TContentItem& local : fLocalContent) {
            if (!SameEntry(local.agendaItem(), item)) continue;
            emit sigContentActivated(local, TSessionGroup());
            return local.id();
        }
        if (!current.IsEmpty()) {
            for (const TContentItem& open : current.fImpl->fContent) {
                if (!SameEntry(open.agendaItem(), item)) continue;
                BringUp(open, open.status() == TContentItem::kContentShared && fSessionMgr->IsFloorHolder());
                return open.id();
            }
        }
    }
    if (effective != TContentItem::kContentLocal) return current.Invoke(item, effective, name);
    return CreateLocal(NewContentId(), type, QString(), name.isEmpty() ? item.GetName() : name, item);
}
