#include "meshtide/bvStudio/RemoteControlData.h"

#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"

namespace {

const QString kSharingId = QStringLiteral("SharingId");

TSessionMgr& session() {
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr(nullptr);
    return *TSessionMgr::fgSession;
}

}  // namespace

TRemoteControlData* TRemoteControlData::fDataSingleton = nullptr;
const QString TRemoteControlData::kRemoteControlChannel = QStringLiteral("RemoteControl");
const QString TRemoteControlData::kRemoteControlController = QStringLiteral("RCController");
const QString TRemoteControlData::kRemoteControlControllee = QStringLiteral("RCControllee");

TRemoteControlData::TRemoteControlData(QObject* parent) : TBrevanData(parent) {
    fDataSingleton = this;
    TSessionMgr& manager = session();
    manager.AddChannel(this, false, kRemoteControlChannel, TSessionMsg::ePriority3,
                       TSessionChannel::eNoSocket, 0);
    manager.RegisterVariableNotification(kSharingId, this);
    manager.RegisterVariableNotification(kRemoteControlControllee, this);
    fSharingId = manager.GetVariable(kSharingId).GetValue();
}

TRemoteControlData::~TRemoteControlData() {
    TSessionMgr& manager = session();
    manager.RemoveChannel(static_cast<VChannelNotification*>(this));
    fChannelNumber = 255;
    manager.UnregisterVariableNotification(this);
    if (fDataSingleton == this) fDataSingleton = nullptr;
}

int TRemoteControlData::idOf(const QString& variable) const {
    const TSessionVariable found = session().GetVariable(variable);
    return found.GetName().isEmpty() ? -1 : found.GetValue().toInt();
}

int TRemoteControlData::ownId() const { return int(session().GetMe().GetFCID()); }

int TRemoteControlData::controllerId() const { return idOf(kRemoteControlController); }

int TRemoteControlData::controlleeId() const { return idOf(kRemoteControlControllee); }

bool TRemoteControlData::amIController() const { return controllerId() == ownId(); }

bool TRemoteControlData::amIControllee() const { return controlleeId() == ownId(); }

bool TRemoteControlData::amIControlling() const { return fIsController && !fSharingId.isEmpty(); }

bool TRemoteControlData::send(const TRemoteControlEvent& event, ERemoteControlDest dest) {
    int target = -1;
    switch (dest) {
        case kRCDest_Controller:
            target = controllerId();
            break;
        case kRCDest_Controllee:
            target = controlleeId();
            break;
        case kRCDest_Other:
            target = amIController() ? controlleeId() : -1;
            if (amIControllee()) target = controllerId();
            break;
        default:
            return false;
    }
    if (target <= 0 || fPaused) return false;
    const TSessionScope scope = TSessionScope::FromFCID(target);
    const QString text = event.text();
    if (!event.binaryData().isEmpty())
        return session().SendData(fChannelNumber, text, event.binaryData(), scope);
    return session().SendData(fChannelNumber, QStringLiteral("remote"), text, scope);
}

bool TRemoteControlData::registerAsController() {
    TSessionMgr& manager = session();
    const TSessionScope scope(&manager, TSessionScope::kUserScopeAll, manager.GetMe().GetGroupID());
    if (fIsControllee) {
        manager.SetVariable(kRemoteControlController, QStringLiteral("-1"), scope, true);
        return false;
    }
    fIsController = true;
    manager.SetVariable(kRemoteControlController, QString::number(ownId()), scope, true);
    return true;
}

void TRemoteControlData::sendAsController(const TRemoteControlEvent& event) {
    TRemoteControlData* data = fDataSingleton;
    if (data && data->amIControlling()) data->send(event, kRCDest_Controllee);
}

void TRemoteControlData::sendPointerEvent(const QString& id, int type, Qt::MouseButton button) {
    TRemoteControlEvent event(id, TRemoteControlEvent::ERemoteEventType(type));
    event.setButton(button);
    sendAsController(event);
}

void TRemoteControlData::mouseMoveEvent(QString id, QPoint position) {
    TRemoteControlEvent event(id, TRemoteControlEvent::kRC_MouseMove);
    event.setMouseMove(position);
    sendAsController(event);
}

void TRemoteControlData::mouseDownEvent(QString id, Qt::MouseButton button) {
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseDown, button);
}

void TRemoteControlData::mouseUpEvent(QString id, Qt::MouseButton button) {
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseUp, button);
}

void TRemoteControlData::mouseDoubleClickEvent(QString id, Qt::MouseButton button) {
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseDoubleClick, button);
}

void TRemoteControlData::OnChannelResponse(QString name, uchar channel, bool granted) {
    if (name != kRemoteControlChannel) return;
    if (granted) fChannelNumber = channel;
    setReady(granted ? 1 : -1);
}

bool TRemoteControlData::inCurrentGroup(const TSessionVariable& var) const {
    return var.GetScope().GetGroupID() == session().GetMe().GetGroupID();
}

void TRemoteControlData::OnRegisteredVariableSet(TSessionVariable const& var) {
    if (inCurrentGroup(var) && var.GetName() == kSharingId) fSharingId = var.GetValue();
}

void TRemoteControlData::OnRegisteredVariableRemoved(TSessionVariable const& var) {
    if (inCurrentGroup(var) && var.GetName() == kSharingId) fSharingId.clear();
}

void TRemoteControlData::begin() {
    if (fDataSingleton) fDataSingleton->fPaused = false;
}

void TRemoteControlData::end() {}

void TRemoteControlData::pause() {
    if (fDataSingleton) fDataSingleton->fPaused = true;
}

void TRemoteControlData::resume() {
    if (fDataSingleton) fDataSingleton->fPaused = false;
}
