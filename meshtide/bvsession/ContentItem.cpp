#include "meshtide/bvsession/ContentItem.h"

#include "meshtide/bvsession/ContentRequests.h"
#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMsg.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>

const char kFixedContentId[] = "ZididAvivi";

QString NewContentId() {
    static const QRegularExpression braces(QStringLiteral("[\\{\\}]"));
    return QUuid::createUuid().toString().remove(braces);
}

bool AddContext(TSessionMsg& msg, const QByteArray& context) {
    if (context.size() > 0xFFFF) return false;
    return msg.AddParam(quint16(context.size())) && (context.isEmpty() || msg.AddParam(context));
}

bool TContentOpenRequest::BuildInto(TSessionMsg& msg) const {
    return msg.AddParam(status) && msg.AddParam(id) && msg.AddParam(name) && msg.AddParam(typeId) &&
           msg.AddParam(agendaInstance) && msg.AddParam(groupId) && msg.AddParam(creatorId) &&
           msg.AddParam(autoCloseUserId) && AddContext(msg, context);
}

namespace {

// The names of the types that come without one, by type id.
QString DefaultName(int typeId) {
    static const struct {
        int type;
        const char* name;
    } kNames[] = {
        {7, QT_TRANSLATE_NOOP("QObject", "Polling")},
        {9, QT_TRANSLATE_NOOP("QObject", "Player")},
        {10, QT_TRANSLATE_NOOP("QObject", "Test")},
        {11, QT_TRANSLATE_NOOP("QObject", "Quenmar")},
        {12, QT_TRANSLATE_NOOP("QObject", "Media")},
        {13, QT_TRANSLATE_NOOP("QObject", "Whiteboard")},
        {14, QT_TRANSLATE_NOOP("QObject", "PowerPoint")},
        {17, QT_TRANSLATE_NOOP("QObject", "Survey")},
        {18, QT_TRANSLATE_NOOP("QObject", "Green Meter")},
        {19, QT_TRANSLATE_NOOP("QObject", "Player")},
        {101, QT_TRANSLATE_NOOP("QObject", "Sharing")},
        {102, QT_TRANSLATE_NOOP("QObject", "Voradav")},
        {200, QT_TRANSLATE_NOOP("QObject", "Start")},
        {201, QT_TRANSLATE_NOOP("QObject", "Send Invite")},
        {202, QT_TRANSLATE_NOOP("QObject", "View Scores")},
        {203, QT_TRANSLATE_NOOP("QObject", "File Transfer")},
        {204, QT_TRANSLATE_NOOP("QObject", "Breakout")},
        {205, QT_TRANSLATE_NOOP("QObject", "Application Selection")},
        {207, QT_TRANSLATE_NOOP("QObject", "Video Matrix")},
        {208, QT_TRANSLATE_NOOP("QObject", "Waiting List")},
        {210, QT_TRANSLATE_NOOP("QObject", "About")},
    };
    for (const auto& row : kNames)
        if (row.type == typeId) return QCoreApplication::translate("QObject", row.name);
    return QString();
}

}  // namespace

TContentItem::TContentItem() : fImpl(QSharedPointer<TImpl>::create()) {}

TContentItem::TContentItem(TSessionMgr* mgr, const QString& id, const TContentType& type,
                           EStatus status, const QString& context)
    : TContentItem() {
    fImpl->fSessionMgr = mgr;
    fImpl->fID = id;
    fImpl->fContentType = type;
    fImpl->fName = type.GetName().isEmpty() ? DefaultName(type.GetType()) : type.GetName();
    fImpl->fStatus = status;
    fImpl->fContext = context;
}

int TContentItem::status() const { return fImpl->fStatus; }
QString TContentItem::id() const { return fImpl->fID; }
QString TContentItem::name() const { return fImpl->fName; }
QString TContentItem::context() const { return fImpl->fContext; }
TContentType TContentItem::type() const { return fImpl->fContentType; }
TAgendaItem TContentItem::agendaItem() const { return fImpl->fAgendaItem; }
int TContentItem::groupID() const { return fImpl->fGroupID; }
long TContentItem::creatorID() const { return fImpl->fCreatorID; }

namespace {

TSessionUser RosterUser(TSessionMgr* mgr, long id) {
    if (!mgr || !mgr->fGroupMgr || id == 0) return TSessionUser();
    return mgr->fGroupMgr->At(-1).GetUser(id);
}

}  // namespace

TSessionUser TContentItem::creator() const { return RosterUser(fImpl->fSessionMgr, fImpl->fCreatorID); }

TSessionUser TContentItem::autoCloseUser() const { return RosterUser(fImpl->fSessionMgr, fImpl->fAutoCloseUserID); }

TSessionGroup TContentItem::group() const {
    TSessionMgr* mgr = fImpl->fSessionMgr;
    if (!mgr || !mgr->fGroupMgr || fImpl->fGroupID < 0) return TSessionGroup();
    return mgr->fGroupMgr->At(fImpl->fGroupID);
}

bool TContentItem::active() const {
    if (fImpl->fID.isEmpty()) return false;
    const TSessionGroup holder = group();
    return holder.GetID() >= -1 && holder.GetActiveContent().id() == fImpl->fID;
}

bool TContentItem::InGroup() const { return group().GetID() >= -1; }

bool TContentItem::Send(TSessionMsg& msg, bool built) const {
    return built && fImpl->fSessionMgr && fImpl->fSessionMgr->SendMsg(msg, TSessionMsg::ePriority3);
}

// --- Requests ------------------------------------------------------------------------------

bool TContentItem::share() {
    const int s = fImpl->fStatus;
    if (fImpl->fID.isEmpty() || fImpl->fGroupID < 0 || (s != kContentStaged && s != kContentUnshared)) return false;
    TSessionMsg msg(TSessionMsg::kCmd_ContentSetStatus, 128);
    return Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(quint8(kContentShared)));
}

bool TContentItem::unstage() {
    if (fImpl->fID.isEmpty() || fImpl->fGroupID < 0 || fImpl->fStatus != kContentStaged) return false;
    TSessionMsg msg(TSessionMsg::kCmd_ContentSetStatus, 128);
    return Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(quint8(kContentShared)));
}

void TContentItem::setAutoCloseUser(TSessionUser user) {
    if (fImpl->fID.isEmpty() || fImpl->fGroupID < 0) return;
    TSessionMsg msg(TSessionMsg::kCmd_ContentSetAutoClose, 128);
    Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(quint32(user.GetID())));
}

bool TContentItem::setActive() const {
    if (fImpl->fID.isEmpty() || fImpl->fGroupID < 0 || fImpl->fStatus != kContentShared) return false;
    TSessionMsg msg(TSessionMsg::kCmd_ContentActivated, 128);
    return Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(quint16(fImpl->fGroupID)));
}

void TContentItem::close() {
    if (fImpl->fID.isEmpty()) return;
    if (!InGroup()) {
        if (fImpl->fSessionMgr && fImpl->fSessionMgr->fGroupMgr)
            fImpl->fSessionMgr->fGroupMgr->HandleContentClosed(fImpl->fID);
        return;
    }
    TSessionMsg msg(TSessionMsg::kCmd_ContentClosed, 128);
    Send(msg, msg.AddParam(fImpl->fID));
}

int TContentItem::TargetGroup(int groupID) const {
    TSessionMgr* mgr = fImpl->fSessionMgr;
    if (groupID == -3 && mgr && mgr->fGroupMgr) return mgr->fGroupMgr->At(-3).GetID();
    return groupID;
}

void TContentItem::CopyOrMove(int groupID, bool move) {
    const int target = TargetGroup(groupID);
    if (fImpl->fID.isEmpty() || target < 0) return;
    if (InGroup()) {
        TSessionMsg msg(move ? TSessionMsg::kCmd_ContentMoved : TSessionMsg::kCmd_CopyContent, 128);
        Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(quint16(target)));
        return;
    }
    TContentOpenRequest request;
    request.status = quint8(fImpl->fStatus);
    request.id = fImpl->fID;
    request.name = fImpl->fName;
    request.typeId = quint32(fImpl->fContentType.GetType());
    request.agendaInstance = quint32(fImpl->fAgendaItem.GetInstanceID());
    request.groupId = quint16(target);
    request.creatorId = quint32(fImpl->fCreatorID);
    request.autoCloseUserId = quint32(fImpl->fAutoCloseUserID);
    request.context = fImpl->fContext.toUtf8();
    TSessionMsg msg(TSessionMsg::kCmd_ContentOpened, 128);
    const bool built = request.BuildInto(msg);
    if (built && move) fImpl->fMovePending = true;
    Send(msg, built);
}

void TContentItem::copy(int groupID) { CopyOrMove(groupID, false); }
void TContentItem::move(int groupID) { CopyOrMove(groupID, true); }
void TContentItem::copy(const TSessionGroup& group) { CopyOrMove(group.GetID(), false); }
void TContentItem::move(const TSessionGroup& group) { CopyOrMove(group.GetID(), true); }

void TContentItem::setContext(const QString& context) {
    if (fImpl->fID.isEmpty()) {
        fImpl->fContext = context;
        return;
    }
    if (!InGroup()) {
        TSessionGroupMgr* groups = fImpl->fSessionMgr ? fImpl->fSessionMgr->fGroupMgr : nullptr;
        if (groups && context != fImpl->fContext) groups->HandleContentSetContext(fImpl->fID, context);
        return;
    }
    TSessionMsg msg(TSessionMsg::kCmd_ContentSetContext, 128);
    Send(msg, msg.AddParam(fImpl->fID) && AddContext(msg, context.toUtf8()));
}

void TContentItem::setName(const QString& name) {
    if (fImpl->fID.isEmpty()) {
        fImpl->fName = name;
        return;
    }
    if (!InGroup()) {
        TSessionGroupMgr* groups = fImpl->fSessionMgr ? fImpl->fSessionMgr->fGroupMgr : nullptr;
        if (groups && name != fImpl->fName) groups->HandleContentSetName(fImpl->fID, name);
        return;
    }
    TSessionMsg msg(TSessionMsg::kCmd_ContentSetName, 128);
    Send(msg, msg.AddParam(fImpl->fID) && msg.AddParam(name));
}
