#include "platform/corlen/meshtide_service/room_share.h"

#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlServer.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"

namespace MeshtideService {

namespace {
// The period the session description's application refresh stands for
// when it gives none.
constexpr int kDefaultApplicationRefreshMs = 1000;
// How long an announcement may wait for the room's answer: the answer
// comes within a round trip to the server.
constexpr int kStartWaitMs = 15000;
}  // namespace

RoomShare::RoomShare(QObject* parent) : QObject(parent) {
    connect(&m_Follow, &QTimer::timeout, this, &RoomShare::followApplication);
    m_StartWait.setSingleShot(true);
    m_StartWait.setInterval(kStartWaitMs);
    connect(&m_StartWait, &QTimer::timeout, this,
            [this] { failStart(tr("The room did not let the share start. Please try again.")); });
}

RoomShare::~RoomShare() {
    if (m_Watching && TSessionMgr::fgSession) TSessionMgr::fgSession->UnregisterVariableNotification(&m_RequestWatch);
    if (!m_Control) return;
    m_Control->destroyClient();
    if (!m_ControlledShare.isEmpty()) m_Control->destroyServer(m_ControlledShare);
}

bool RoomShare::ready() {
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session || session->GetMe().GetFCID() <= 0) return false;
    if (!m_Shares) {
        // The room's sharing manager when the room made one, else an own.
        m_Shares = TAppShareMgr::fgAppShare;
        if (!m_Shares) {
            m_OwnShares = std::make_unique<TAppShareMgr>(nullptr);
            m_Shares = m_OwnShares.get();
        }
        m_Control = TRemoteControlData::fDataSingleton;
        if (!m_Control) {
            m_OwnControl = std::make_unique<TRemoteControlData>(nullptr);
            m_Control = m_OwnControl.get();
        }
        connect(m_Control.data(), &TRemoteControlData::controllee, this, &RoomShare::onControllee);
        connect(m_Control.data(), &TRemoteControlData::controller, this, &RoomShare::onController);
        // The variable may not read yet when its notification comes.
        connect(m_Control.data(), &TRemoteControlData::controlRequestChanged, this, [this](int requester) {
            m_Requester = requester > 0 ? requester : 0;
            emit controlChanged();
        });
        connect(m_Control.data(), &TRemoteControlData::clipboardSharingChanged, this,
                &RoomShare::clipboardSharingChanged);
        session->RegisterVariableNotification(TRemoteControlData::kRemoteControlRequest, &m_RequestWatch);
        m_Watching = true;
        // The floor names who controls the share.
        connect(session->fGroupMgr, &TSessionGroupMgr::sigFloorHolder, this, &RoomShare::controlChanged);
        // A controller who leaves controls no more.
        connect(session->fGroupMgr, &TSessionGroupMgr::sigUserLeft, this, [this](TSessionUser user) {
            if (isSharing() && floorHolder() == user.GetFCID()) takeControlBack();
            emit controlChanged();
        });
        connect(m_Shares.data(), qOverload<int>(&TAppShareMgr::sigShareUISetup), this, &RoomShare::onShareSetUp);
        // Ended from elsewhere too: by the room or the share's channel.
        connect(m_Shares.data(), &TAppShareMgr::sigShareUIStop, this, &RoomShare::sharingChanged);
    }
    return m_Shares && m_Shares->ready() == 1 && m_Control->ready() == 1;
}

void RoomShare::onControllee(bool isMe, bool registered) {
    // The share named in "SharingId" makes the user the controllee: the
    // client injects what a granted controller sends.
    if (isMe && registered) {
        if (!m_Control->client() && m_Shares) m_Control->createClient(m_Shares->fShareId)->begin();
    } else if (!registered) {
        m_Control->destroyClient();
    }
}

void RoomShare::onController(bool isMe, bool registered) {
    // The controller's server sends the keys the program's windows get.
    if (!isMe) return;
    if (registered && m_ControlledShare.isEmpty()) {
        m_ControlledShare = TSessionMgr::fgSession->GetVariable(TAppShareMgr::kSharingId).GetValue();
        if (m_ControlledShare.isEmpty()) return;
        m_Control->createServer(m_ControlledShare);
        m_Control->activate(m_ControlledShare);
    } else if (!registered && !m_ControlledShare.isEmpty()) {
        m_Control->destroyServer(m_ControlledShare);
        m_ControlledShare.clear();
    }
    emit controlChanged();
}

long RoomShare::floorHolder() {
    TSessionMgr* session = TSessionMgr::fgSession;
    return session ? session->fGroupMgr->At(-3).GetFloorHolderFCID() : 0;
}

long RoomShare::controlHolder() const {
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session || !isSharing()) return 0;
    const long holder = floorHolder();
    // Only a participant still in the room controls.
    if (holder <= 0 || holder == session->GetMe().GetFCID() || session->fGroupMgr->At(-1).GetUser(holder).IsEmpty())
        return 0;
    return holder;
}

QString RoomShare::participantName(long participant) {
    TSessionMgr* session = TSessionMgr::fgSession;
    return session ? session->fGroupMgr->At(-1).GetUser(participant).GetName() : QString();
}

long RoomShare::controlRequester() const { return isSharing() ? m_Requester : 0; }

void RoomShare::answerControlRequest(bool allow) {
    const long requester = controlRequester();
    if (requester == 0) return;
    m_Requester = 0;
    if (allow) giveControl(requester);
    m_Control->endControlRequest();
    emit controlChanged();
}

void RoomShare::requestControl() {
    if (!ready() || isSharing()) return;
    m_Asked = true;
    m_Control->requestControl();
}

void RoomShare::onRequestEnded() {
    // The sharer answered: an answer that gave no floor refused.
    if (!m_Asked || isSharing()) return;
    m_Asked = false;
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session || floorHolder() == session->GetMe().GetFCID()) return;
    emit controlRefused(participantName(m_Control ? m_Control->sharerId() : 0));
}

bool RoomShare::controlsViewedShare() const { return m_Control && !m_ControlledShare.isEmpty() && m_Control->amIControlling(); }

void RoomShare::movePointer(const QPoint& desktop) {
    if (controlsViewedShare()) TRemoteControlData::mouseMoveEvent(m_ControlledShare, desktop);
}

void RoomShare::pressButton(Qt::MouseButton button, bool down) {
    if (!controlsViewedShare()) return;
    if (down)
        TRemoteControlData::mouseDownEvent(m_ControlledShare, button);
    else
        TRemoteControlData::mouseUpEvent(m_ControlledShare, button);
}

bool RoomShare::giveControl(long participant) {
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session) return false;
    TSessionUser user = session->fGroupMgr->At(-1).GetUser(participant);
    if (user.IsEmpty()) return false;
    user.GiveFloor();
    return true;
}

bool RoomShare::takeControlBack() {
    TSessionMgr* session = TSessionMgr::fgSession;
    return session && giveControl(session->GetMe().GetFCID());
}

bool RoomShare::grantsControlTo(long participant) const {
    return m_Control && participant > 0 && m_Control->grantsControlTo(quint32(participant));
}

void RoomShare::setClipboardSharing(bool on) {
    if (m_Control) m_Control->setClipboardSharing(on);
}

bool RoomShare::clipboardSharing() const { return m_Control && m_Control->clipboardSharing(); }

bool RoomShare::start(const Target& target) {
    if (!ready()) return false;
    m_Target = target;
    if (m_StartPending) return true;
    if (isSharing()) {
        applyTarget();
        resume();
        return true;
    }
    // One share at a time: the room refuses an announcement while another
    // stands, and would never answer.
    if (const long sharer = otherSharer()) {
        const QString name = participantName(sharer);
        emit startFailed(tr("%1 is sharing. Your share can start once theirs ends.")
                             .arg(name.isEmpty() ? tr("Another participant") : name));
        return true;
    }
    // Announced to the room first ("SharingState"); the announcement's
    // return sets the share up, and it starts then.
    m_StartPending = true;
    m_StartWait.start();
    m_Shares->onSyncedShare(target.kind == Target::Application ? TAppShare::kModeApplication
                                                               : TAppShare::kModeDesktop);
    return true;
}

void RoomShare::onShareSetUp() {
    if (!m_StartPending || !m_Shares) return;
    m_StartPending = false;
    m_StartWait.stop();
    // A share starts under the sharer's own control, whoever controlled
    // the one before.
    if (TSessionMgr::fgSession && floorHolder() != TSessionMgr::fgSession->GetMe().GetFCID()) takeControlBack();
    // The target is set as the share is made, before its first picture.
    const QMetaObject::Connection made =
        connect(m_Shares.data(), &TAppShareMgr::sigShareUIStart, this, &RoomShare::applyTarget);
    m_Shares->Start(false);
    disconnect(made);
    emit sharingChanged();
}

void RoomShare::applyTarget() {
    TAppShare* share = m_Shares ? m_Shares->find(m_Shares->fShareId) : nullptr;
    if (!share) return;
    if (m_Target.kind == Target::Application) {
        share->fMode = TAppShare::kModeApplication;
        share->setGrabRect(m_Target.area);
        share->setGrabRegion(QRegion(m_Target.area));
        share->setGrabWindows(m_Target.windows);
        if (m_Target.currentArea && !m_Follow.isActive()) {
            const int refresh = TSessionMgr::fgSession ? TSessionMgr::fgSession->GetConfig().fApplicationRefresh : 0;
            m_Follow.start(refresh > 0 ? refresh : kDefaultApplicationRefreshMs);
        }
    } else {
        m_Follow.stop();
        share->setGrabWindows({});
        share->fMode = TAppShare::kModeDesktop;
        share->fMonitor = m_Target.screen;
        share->fNewBase = true;
    }
}

void RoomShare::followApplication() {
    if (!isSharing() || m_Target.kind != Target::Application || !m_Target.currentArea) {
        m_Follow.stop();
        return;
    }
    if (isPaused()) return;
    const QRect area = m_Target.currentArea();
    // A window gone for a moment leaves the share where it was.
    if (area.isEmpty() || area == m_Target.area) return;
    m_Target.area = area;
    applyTarget();
}

void RoomShare::pause() {
    if (!isSharing() || isPaused()) return;
    m_Shares->Pause(false);
    emit sharingChanged();
}

void RoomShare::resume() {
    if (!isPaused()) return;
    m_Shares->Resume(false);
    emit sharingChanged();
}

void RoomShare::stop() {
    if (m_StartPending) {
        failStart(QString());
        return;
    }
    if (!isSharing()) return;
    // Control ends with the share.
    if (controlHolder()) takeControlBack();
    m_Shares->Stop(true);
    // The announcement ends with the share.
    m_Shares->Cleanup(false);
}

void RoomShare::failStart(const QString& reason) {
    if (!m_StartPending) return;
    m_StartPending = false;
    m_StartWait.stop();
    // The own announcement, if the room took it, goes too; another's
    // that came first stays.
    if (m_Shares && otherSharer() == 0) m_Shares->Cleanup(false);
    emit startFailed(reason);
}

long RoomShare::otherSharer() const {
    TSessionMgr* session = TSessionMgr::fgSession;
    if (!session) return 0;
    const TSessionScope scope =
        TSessionScope::ForGroup(session, TSessionScope::kUserScopeAll, session->fGroupMgr->fCurrentGroupID,
                                QStringLiteral("RoomShare::otherSharer()"))
            .value_or(TSessionScope::Local);
    const long sharer = session->GetVariable(TAppShareMgr::kSharingStateVariable, scope).GetValue().toLong();
    return sharer > 0 && sharer != session->GetMe().GetFCID() ? sharer : 0;
}

bool RoomShare::isSharing() const { return m_Shares && m_Shares->amISharing() && (m_Shares->running() || m_Shares->paused()); }

bool RoomShare::isPaused() const { return m_Shares && m_Shares->paused(); }

}  // namespace MeshtideService
