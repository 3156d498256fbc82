// The agenda: the public requests, the serial worker, and the server's
// answers that change the description's agenda.
#include <QFileInfo>
#include <QTemporaryFile>

#include "meshtide/bvsession/AgendaUpload.h"

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"

namespace {

QString MoveDirection(TSessionMgr::EAgendaCmds kind) {
    switch (kind) {
    case TSessionMgr::kAgendaMoveUp: return QStringLiteral("up");
    case TSessionMgr::kAgendaMoveDown: return QStringLiteral("down");
    case TSessionMgr::kAgendaMoveFirst: return QStringLiteral("first");
    default: return QStringLiteral("last");
    }
}

}  // namespace

bool TSessionMgr::AddAgenda(TAgendaItem item, QString path) {
    const int type = item.GetContentType().GetType();
    if (fContentServerURL.get().isEmpty() || !fXportThread || item.GetName().isEmpty() || type == 0) return false;
    if (TAgendaTypes::IsUpload(type)) {
        if (path.isEmpty() || !QFileInfo::exists(path) || !TFileUtils::IsFileReadable(path)) return false;
        TAgendaItem::TAttributes attributes;
        item.attributes(attributes);
        attributes.append(qMakePair(TAgendaTypes::ksUploadFileName, path));
        item.setAttributes(attributes);
    } else if (TAgendaTypes::IsLink(type) && item.attribute(TAgendaTypes::ksUrl).isEmpty()) {
        return false;
    }
    fAgendaCmds.append(qMakePair(item, kAgendaAdd));
    emit sigAgendaTrigger();
    return true;
}

bool TSessionMgr::QueueAgendaChange(const TAgendaItem& item, EAgendaCmds kind) {
    const bool known = fConfig.GetAgendaItem(item.GetInstanceID()).GetInstanceID() == item.GetInstanceID();
    if (!known || fContentServerURL.get().isEmpty() || !fXportThread) return known;
    fAgendaCmds.append(qMakePair(item, kind));
    emit sigAgendaTrigger();
    return true;
}

bool TSessionMgr::RemoveAgenda(TAgendaItem item) { return QueueAgendaChange(item, kAgendaRemove); }
bool TSessionMgr::MoveAgendaUp(TAgendaItem item) { return QueueAgendaChange(item, kAgendaMoveUp); }
bool TSessionMgr::MoveAgendaDown(TAgendaItem item) { return QueueAgendaChange(item, kAgendaMoveDown); }
bool TSessionMgr::MoveAgendaFirst(TAgendaItem item) { return QueueAgendaChange(item, kAgendaMoveFirst); }
bool TSessionMgr::MoveAgendaLast(TAgendaItem item) { return QueueAgendaChange(item, kAgendaMoveLast); }

void TSessionMgr::DeleteAgendaUploadBody() {
    delete fAgendaUploadBody;
    fAgendaUploadBody = nullptr;
}

void TSessionMgr::OnAgendaTrigger() {
    if (fAgendaState != 0 || fAgendaCmds.isEmpty()) return;
    DeleteAgendaUploadBody();
    const TAgendaItem item = fAgendaCmds.first().first;
    const EAgendaCmds kind = fAgendaCmds.first().second;
    if (kind == kAgendaAdd) {
        if (EnsureAgendaRequest(item)) StartAgendaAddition(item);
        return;
    }
    TSessionMsg msg(kind == kAgendaRemove ? TSessionMsg::kCmd_AgendaRemoved : TSessionMsg::kCmd_AgendaTrigger, 128);
    bool built = msg.AddParam((unsigned int)item.GetInstanceID());
    if (kind == kAgendaRemove) {
        fAgendaState = 5;
        built = built && msg.AddParam((unsigned int)item.GetID());
    } else {
        fAgendaState = 6;
        built = built && msg.AddParam(MoveDirection(kind));
    }
    // One the session would not take fails as one that could not be built.
    if (!SendBuilt(msg, built)) FailAgendaRequest(500);
}

void TSessionMgr::EndAgendaRequest() {
    if (!fAgendaCmds.isEmpty()) fAgendaCmds.removeFirst();
    fAgendaState = 0;
    if (!fAgendaCmds.isEmpty()) emit sigAgendaTrigger();
}

void TSessionMgr::FailAgendaRequest(int error) {
    if (fAgendaCmds.isEmpty()) {
        fAgendaState = 0;
        return;
    }
    const QPair<TAgendaItem, EAgendaCmds> front = fAgendaCmds.takeFirst();
    fAgendaState = 0;
    switch (front.second) {
    case kAgendaAdd: emit sigAgendaAddFailed(front.first, error); break;
    case kAgendaRemove: emit sigAgendaRemoveFailed(front.first, error); break;
    default: emit sigAgendaOrderFailed(front.first, error); break;
    }
    if (!fAgendaCmds.isEmpty()) emit sigAgendaTrigger();
}

void TSessionMgr::AbandonAgendaRequests() {
    const QList<QPair<TAgendaItem, EAgendaCmds>> abandoned = fAgendaCmds;
    fAgendaCmds.clear();
    fAgendaState = 0;
    DeleteAgendaUploadBody();
    if (fAgendaRequest) fAgendaRequest->CancelRequest();
    for (const auto& request : abandoned) {
        switch (request.second) {
        case kAgendaAdd: emit sigAgendaAddFailed(request.first, 500); break;
        case kAgendaRemove: emit sigAgendaRemoveFailed(request.first, 500); break;
        default: emit sigAgendaOrderFailed(request.first, 500); break;
        }
    }
}

// --- The server's answers ------------------------------------------------------------

void TSessionMgr::OnAgendaAdded(int agendaID, int resourceID, qlonglong pvrInstanceID, int type, QString name,
                                QString description, QStringList attributeNames, QStringList attributeValues,
                                bool visible, bool autoStart) {
    TAgendaItem::TAttributes attributes;
    for (int i = 0; i < attributeNames.size() && i < attributeValues.size(); ++i)
        attributes.append(qMakePair(attributeNames.at(i), attributeValues.at(i)));
    TAgendaItem item(resourceID, name, fConfig.GetContentType(type), description, visible, autoStart, attributes);
    item.SetInstanceID(agendaID);
    item.SetPvrInstanceID(pvrInstanceID);
    fConfig.fAgendaItems.append(item);
    fConfig.SaveAgendaChanges();
    emit sigAgendaAdded(item);
    if (fAgendaState == 4 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().first.GetID() == resourceID)
        EndAgendaRequest();
}

void TSessionMgr::OnAgendaAddFailed(int resourceID) {
    if (fAgendaState == 4 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().first.GetID() == resourceID)
        FailAgendaRequest(1);
}

void TSessionMgr::OnAgendaRemoved(int agendaID) {
    QList<TAgendaItem> removed;
    for (int i = 0; i < fConfig.fAgendaItems.size();) {
        if (fConfig.fAgendaItems.at(i).GetInstanceID() == agendaID)
            removed.append(fConfig.fAgendaItems.takeAt(i));
        else
            ++i;
    }
    for (const TAgendaItem& item : removed) emit sigAgendaRemoved(item);
    if (!removed.isEmpty()) fConfig.SaveAgendaChanges();
    if (fAgendaState == 5 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().first.GetInstanceID() == agendaID)
        EndAgendaRequest();
}

void TSessionMgr::OnAgendaRemoveFailed(int instanceID) {
    if (fAgendaState == 5 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().first.GetInstanceID() == instanceID)
        FailAgendaRequest(1);
}

void TSessionMgr::OnAgendaOrder(QList<qint32> agendaIDs) {
    QList<TAgendaItem> remaining = fConfig.fAgendaItems;
    QList<TAgendaItem> ordered;
    for (const qint32 id : agendaIDs) {
        for (int i = 0; i < remaining.size();) {
            if (remaining.at(i).GetInstanceID() == id)
                ordered.append(remaining.takeAt(i));
            else
                ++i;
        }
    }
    fConfig.fAgendaItems = ordered + remaining;
    fConfig.SaveAgendaChanges();
    emit sigAgendaOrder();
    // Any order ends a pending move.
    if (fAgendaState == 6 && !fAgendaCmds.isEmpty()) EndAgendaRequest();
}

void TSessionMgr::OnAgendaMoveFailed(int instanceID) {
    if (fAgendaState == 6 && !fAgendaCmds.isEmpty() && fAgendaCmds.first().first.GetInstanceID() == instanceID)
        FailAgendaRequest(1);
}
