// The sharing manager's channels and the request protocol between
// participants: asking to share, answering, remote share control, glimpses
// and stealth pauses.
#include <QUuid>
#include <QtDebug>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

enum ERequestKind {
    kGlimpseRequest = 4,
    kShareRequest = 7,
    kAttendeeStop = 9,
    kRemoteSetup = 12,
    kRemoteStart = 13,
    kRemoteStop = 14,
    kRemotePause = 15,
    kRemoteResume = 16,
    kRemoteCleanup = 17,
    kCancel = 18,
    kGlimpseAnswer = 19,
    kReglimpse = 20,
    kShareAnswer = 21,
};

// The current group but the local user, whose requests the server echoes
// back to it as received ones.
constexpr int kEverybodyElse = TSessionScope::kUserScopeAll & ~TSessionScope::kUserScopeSelf;

// The participant one scope names, 0 for any other scope.
long ParticipantOf(const TSessionScope& scope) {
    const quint32 param = scope.GetScopeParam();
    return (param & 0x80000000u) || scope.IsLocal() ? 0 : long(param);
}

// A share one participant asked another for, either end of it.
bool InRequestedShare(const TAppShareMgr& shares) { return shares.fRequesterFCID > 0 || shares.fRemoteSharerFCID > 0; }

}  // namespace

bool TAppShareMgr::sendRequest(TStudioMsg& msg, TSessionScope scope) {
    QByteArray bytes;
    msg.toByteArray(bytes);
    return SharingSession()->SendData(fRequestChannel, bytes, scope);
}

bool TAppShareMgr::sendCommandEx(TShareMsg& msg, TSessionScope scope, unsigned int* bytes) {
    TMutexLocker lock(&fSendMutex);
    QByteArray data;
    if (!msg.serializeOut(data)) return false;
    if (!SharingSession()->SendData(fCommandChannel, data, scope)) return false;
    if (bytes) *bytes = static_cast<unsigned int>(data.size());
    return true;
}

bool TAppShareMgr::sendCursor(TRemoteEventMsg* msg, TSessionScope scope) {
    if (!msg) return false;
    QByteArray bytes;
    msg->toByteArray(bytes);
    TAppShare* named = find(msg->fId);
    if (named && named->fRecording) {
        named->recordCursor(bytes);
        return true;
    }
    return SharingSession()->SendData(fMouseChannel, bytes, scope);
}

// Never the local user: a remote stop it received makes it stop and send
// one, which would come back to it as another remote stop, endlessly.
TSessionScope TAppShareMgr::otherParticipantOrGroup(long id) const {
    return TSessionScope::IsParticipantID(id) && id != SharingLocalUserId() ? TSessionScope::FromFCID(id) : currentGroupScope(kEverybodyElse);
}

bool TAppShareMgr::sendKind(int kind, const TSessionScope& scope, const QString& shareId, long subject,
                            qint32 value) {
    TStudioMsg msg(shareId);
    msg.fType = kind;
    msg.fSenderId = qint32(SharingLocalUserId());
    msg.fSubjectId = qint32(subject);
    msg.fValue = value;
    return sendRequest(msg, scope);
}

void TAppShareMgr::requestShare(long target) {
    if (!TSessionScope::IsParticipantID(target)) return;
    TSessionMgr* session = SharingSession();
    if (!session->AddVariable(kSharingPendingRequest, QString::number(target), currentGroupScope(),
                              true))
        return;
    setUserShareUIEnabled(false);
    fRequesterId = SharingLocalUserId();
    fSharerId = target;
    fRemoteSharerFCID = target;
    fRequesterFCID = SharingLocalUserId();
    sendKind(kShareRequest, TSessionScope::FromFCID(target), QString(), target);
    emit sigShareUIRemoteReq();
}

void TAppShareMgr::requestAttendeeShare(TSessionScope requester, TSessionScope sharer) {
    fRemoteSharerFCID = ParticipantOf(sharer);
    fRequesterFCID = ParticipantOf(requester);
    TStudioMsg msg{QString()};
    msg.fType = kShareRequest;
    msg.fSenderId = qint32(fRequesterFCID);
    msg.fSubjectId = qint32(fRemoteSharerFCID);
    sendRequest(msg, sharer);
    emit sigShareUIRemoteReq();
}

void TAppShareMgr::answerShareRequest(long requester, int mode) {
    if (!TSessionScope::IsParticipantID(requester)) return;
    fShareMode = mode;
    // Answering with a kind is the user's choice to share in it.
    if (mode != 0) chooseShareMode(mode);
    sendKind(kShareAnswer, TSessionScope::FromFCID(requester), QString(), requester, mode);
}

void TAppShareMgr::cancelShareRequest(long target) {
    if (fRequesterId != SharingLocalUserId()) return;
    TSessionMgr* session = SharingSession();
    const TSessionScope group = currentGroupScope();
    const TSessionVariable pending = session->GetVariable(kSharingPendingRequest, group);
    if (pending.GetName().isEmpty()) return;
    if (target == -1 || QString::number(target) == pending.GetValue()) session->RemoveVariable(kSharingPendingRequest, group);
}

void TAppShareMgr::setupRemoteShare() {
    if (fCurrentShare && TSessionScope::IsParticipantID(fRequesterFCID)) sendKind(kRemoteSetup, TSessionScope::FromFCID(fRequesterFCID));
}

void TAppShareMgr::startRemoteShare() {
    if (fCurrentShare && TSessionScope::IsParticipantID(fRequesterFCID))
        sendKind(kRemoteStart, TSessionScope::FromFCID(fRequesterFCID), fShareId);
}

long TAppShareMgr::remoteControlPeer() const {
    return fCurrentShare && fCurrentShare->fType == kAppShareOutgoing ? fRequesterFCID : fRemoteSharerFCID;
}

void TAppShareMgr::stopRemoteShare() {
    sendKind(kRemoteStop, otherParticipantOrGroup(fCurrentShare ? remoteControlPeer() : fRemoteSharerFCID), fShareId);
}

void TAppShareMgr::pauseRemoteShare() {
    if (fCurrentShare) sendKind(kRemotePause, otherParticipantOrGroup(remoteControlPeer()));
}

void TAppShareMgr::resumeRemoteShare() {
    if (fCurrentShare) sendKind(kRemoteResume, otherParticipantOrGroup(remoteControlPeer()));
}

void TAppShareMgr::cleanupRemoteShare() {
    sendKind(kRemoteCleanup, currentGroupScope(kEverybodyElse), fShareId);
    fRemoteSharerFCID = -1;
}

void TAppShareMgr::chooseShareMode(int mode) {
    fShareMode = mode;
    fShareChosen = true;
}

// The ids are reset first: the peer's answer to the cancel finds none.
void TAppShareMgr::Cancel(bool remote) {
    fRemoteSharerFCID = -1;
    fRequesterFCID = -1;
    forgetShareChoice();
    emit sigShareUIRemoteCancel();
    if (remote) sendKind(kCancel, currentGroupScope());
}

void TAppShareMgr::voradav(long participant) {
    TContentItem item;
    if (isVoradavActive(participant, item))
        reglimpse(participant);
    else
        requestVoradav(participant);
}

void TAppShareMgr::requestVoradav(long participant) {
    if (TSessionScope::IsParticipantID(participant))
        sendKind(kGlimpseRequest, TSessionScope::FromFCID(participant), QString(), participant);
}

void TAppShareMgr::answerVoradavRequest(long requester, bool accepted) {
    if (!TSessionScope::IsParticipantID(requester)) return;
    if (accepted)
        fAcceptedGlimpseRequesters.insert(requester);
    else
        fAcceptedGlimpseRequesters.remove(requester);
    sendKind(kGlimpseAnswer, TSessionScope::FromFCID(requester), QString(), requester, accepted ? 1 : 0);
}

void TAppShareMgr::reglimpse(long participant) {
    if (!TSessionScope::IsParticipantID(participant)) return;
    if (TAppShare* share = voradavShare(participant, SharingLocalUserId()))
        sendKind(kReglimpse, TSessionScope::FromFCID(participant), share->fShareID, participant);
}

TAppShare* TAppShareMgr::voradavShare(long first, long second) {
    TAppShare* share = find(voradavId(first, second));
    if (share) share->fSharerID = int(first);
    return share;
}

void TAppShareMgr::voradavInitiated(long participant, TAppShare* share) {
    if (!share) share = voradavShare(participant, SharingLocalUserId());
    if (!share) return;
    const TSessionUser user = SharingSession()->fGroupMgr->At(-3).GetUser(participant);
    share->setName(user.IsEmpty() ? QString() : user.GetReceivedName());
    emit sigVoradavd(share->fShareID, int(participant));
}

bool TAppShareMgr::isVoradavActive(long participant, TContentItem& item) {
    QList<TContentItem> items;
    SharingSession()->fGroupMgr->GetContent(items);
    const QString context = QStringLiteral("%1:%2").arg(participant).arg(SharingLocalUserId());
    for (const TContentItem& each : items) {
        if (each.type().GetType() == TContentType::kTypeVoradav && each.context() == context) {
            item = each;
            return true;
        }
    }
    return false;
}

bool TAppShareMgr::stealthPause(bool all) {
    if (fStealthPaused) return false;
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->stealthPause();
    if (all) {
        for (TAppShare* share : qAsConst(fShares)) share->stealthPause();
    } else if (fCurrentShare) {
        fCurrentShare->stealthPause();
    }
    fStealthPaused = true;
    return true;
}

bool TAppShareMgr::stealthResume(bool all) {
    if (!fStealthPaused) return false;
    if (TScraperThread::sScraperThread) TScraperThread::sScraperThread->stealthResume();
    if (all) {
        for (TAppShare* share : qAsConst(fShares)) share->stealthResume();
    } else if (fCurrentShare) {
        fCurrentShare->stealthResume();
    }
    fStealthPaused = false;
    return true;
}

bool TAppShareMgr::glimpseAllowed(const QString& shareId, long sender) const {
    if (!fAcceptedGlimpseRequesters.contains(sender) || shareId != voradavId(SharingLocalUserId(), sender)) {
        qDebug("TAppShareMgr: glimpse of %s for participant %ld dropped: not granted", qPrintable(shareId), sender);
        return false;
    }
    const TAppShare* share = find(shareId);
    return !share || share->fType == kAppShareGlimpse;
}

void TAppShareMgr::handleRemoteStart(const TStudioMsg& msg) {
    // A peer may start the local screen share only in the kind the local
    // user chose to share in.
    if (!fShareChosen || fShareMode == 0) {
        qDebug("TAppShareMgr: remote start from participant %d dropped: no share chosen", int(msg.fSenderId));
        return;
    }
    Setup(false);
    Start(false);
}

void TAppShareMgr::onRequestData(QByteArray data) {
    TStudioMsg msg{QString()};
    if (!msg.fromByteArray(data)) return;
    const long sender = msg.fSenderId;
    TAppShare* share = msg.fId.isEmpty() ? nullptr : find(msg.fId);
    switch (msg.fType) {
    case kGlimpseRequest:
        // Naming a share, it asks that share for a picture: granted glimpses only.
        if (share && !glimpseAllowed(msg.fId, sender)) return;
        emit sigVoradavRequest(int(sender));
        break;
    case kShareRequest:
        fRequesterId = sender;
        fSharerId = SharingLocalUserId();
        fRequesterFCID = sender;
        fRemoteSharerFCID = msg.fSubjectId;
        emit sigAttendeeShare(int(fRequesterFCID), msg.fId);
        break;
    case kAttendeeStop:
        emit sigAttendeeStop();
        break;
    case kRemoteSetup:
        Setup(false);
        break;
    case kRemoteStart:
        handleRemoteStart(msg);
        break;
    // A viewer's view of another share ends with a stop to the group, and
    // a participant without a share answers it with a cleanup to everybody:
    // outside a share somebody asked for, neither may end the receiver's own
    // share or wipe its announcement.
    case kRemoteStop:
        if (InRequestedShare(*this) || (fCurrentShare && !amISharing())) Stop(false);
        break;
    case kRemotePause:
        Pause(false);
        break;
    case kRemoteResume:
        Resume(false);
        break;
    case kRemoteCleanup:
        if (InRequestedShare(*this)) Cleanup(false);
        break;
    case kCancel:
        if (fCurrentShare.data() == share) Cancel(false);
        break;
    case kGlimpseAnswer:
        if (qint8(msg.fValue & 0xFF) != 0) {
            share = appShareFactory(kAppShareGlimpse, voradavId(sender, SharingLocalUserId()), -1);
            voradavInitiated(sender, share);
        }
        break;
    case kReglimpse:
        if (!glimpseAllowed(msg.fId, sender)) return;
        share = appShareFactory(kAppShareGlimpse, msg.fId, -1);
        share->onVoradavRequest(sender);
        break;
    case kShareAnswer: {
        fShareMode = qint8(msg.fValue & 0xFF);
        if (fShareMode == 0) Cancel(false);
        TSessionMgr* session = SharingSession();
        session->RemoveVariable(kSharingPendingRequest, currentGroupScope());
        break;
    }
    default:
        break;
    }
    if (share) share->handleRequestChannel(&msg);
}
