#include "meshtide/bvStudio/RemoteControlData.h"

#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvStudio/RemoteControlServer.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"

namespace {

const QString kSharingId = QStringLiteral("SharingId");
const QString kSharingState = QStringLiteral("SharingState");
const QString kZipCoding = QStringLiteral("ZIP");

TSessionMgr& session() {
    return *SharingSession();
}

// Without a GUI application there is no clipboard to mirror.
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

}  // namespace

TRemoteControlData* TRemoteControlData::fDataSingleton = nullptr;
const QString TRemoteControlData::kRemoteControlChannel = QStringLiteral("RemoteControl");
const QString TRemoteControlData::kRemoteControlController = QStringLiteral("RCController");
const QString TRemoteControlData::kRemoteControlControllee = QStringLiteral("RCControllee");
const QString TRemoteControlData::kRemoteControlClipboard = QStringLiteral("RCClipboard");
const QString TRemoteControlData::kRemoteControlRequest = QStringLiteral("RCRequest");

TRemoteControlData::TRemoteControlData(QObject* parent) : TBrevanData(parent) {
    fDataSingleton = this;
    TSessionMgr& manager = session();
    connect(manager.fGroupMgr, &TSessionGroupMgr::sigFloorHolder, this,
            &TRemoteControlData::onFloorHolder);
    connect(manager.fGroupMgr, &TSessionGroupMgr::sigUserChangedGroup, this,
            &TRemoteControlData::onUserChangeGroup);
    // A party gone without taking back its part (its program ended) must not
    // keep it: the next share's controllee could not register, and a
    // controller that left would seem to control on.
    connect(manager.fGroupMgr, &TSessionGroupMgr::sigUserLeft, this, [this](TSessionUser user) {
        const int gone = int(user.GetFCID());
        if (gone <= 0 || gone == ownId()) return;
        // Control of a share ends with its sharer: the floor it gave goes
        // back, or the next share would find its controller set already.
        if (fIsController && gone == sharerId()) session().GetMe().ReleaseFloor();
        for (const QString& name : {kRemoteControlController, kRemoteControlControllee, kRemoteControlRequest})
            if (idOf(name) == gone) session().RemoveVariable(name);
    });
    if (QClipboard* board = clipboard())
        connect(board, &QClipboard::dataChanged, this, &TRemoteControlData::onClipboardDataChanged);
    connect(this, &TRemoteControlData::changeClipboardText, this,
            &TRemoteControlData::onSetClipboardText, Qt::QueuedConnection);
    connect(this, &TRemoteControlData::changeClipboardImage, this,
            &TRemoteControlData::onSetClipboardImage, Qt::QueuedConnection);
    manager.AddChannel(this, false, kRemoteControlChannel, TSessionMsg::ePriority3,
                       TSessionChannel::eNoSocket, 0);
    manager.RegisterVariableNotification(kSharingId, this);
    manager.RegisterVariableNotification(kRemoteControlControllee, this);
    manager.RegisterVariableNotification(kRemoteControlController, this);
    manager.RegisterVariableNotification(kRemoteControlClipboard, this);
    manager.RegisterVariableNotification(kRemoteControlRequest, this);
    fSharingId = currentShareId();
    refreshParties();
}

TRemoteControlData::~TRemoteControlData() {
    TSessionMgr& manager = session();
    manager.RemoveChannel(static_cast<VChannelNotification*>(this));
    fChannelNumber = 255;
    manager.UnregisterVariableNotification(this);
    if (fDataSingleton == this) fDataSingleton = nullptr;
}

// --- Queries ---------------------------------------------------------------------

int TRemoteControlData::idOf(const QString& variable) const {
    const TSessionVariable found = session().GetVariable(variable);
    return found.GetName().isEmpty() ? -1 : found.GetValue().toInt();
}

int TRemoteControlData::ownId() const {
    return int(session().GetMe().GetFCID());
}

int TRemoteControlData::currentGroupId() const {
    return session().GetMe().GetGroupID();
}

std::optional<TSessionScope> TRemoteControlData::currentGroupScope(const char* operation) const {
    return TSessionScope::ForGroup(&session(), TSessionScope::kUserScopeAll, currentGroupId(),
                                   QStringLiteral("TRemoteControlData::") + QLatin1String(operation));
}

bool TRemoteControlData::inCurrentGroup(const TSessionVariable& var) const {
    return var.GetScope().GetGroupID() == currentGroupId();
}

QString TRemoteControlData::currentShareId() const {
    return session().GetVariable(kSharingId).GetValue();
}

int TRemoteControlData::controllerId() const {
    return idOf(kRemoteControlController);
}

int TRemoteControlData::controlleeId() const {
    return idOf(kRemoteControlControllee);
}

bool TRemoteControlData::amIController() const {
    return controllerId() == ownId();
}

bool TRemoteControlData::amIControllee() const {
    return controlleeId() == ownId();
}

bool TRemoteControlData::amIControlling() const {
    return fIsController && !fSharingId.isEmpty();
}

bool TRemoteControlData::isShareActive() const {
    return !currentShareId().isEmpty();
}

int TRemoteControlData::sharerId() const {
    return idOf(kSharingState);
}

bool TRemoteControlData::floorHolderMayControl() const {
    return TAppShareMgr::fgAppShare && TAppShareMgr::fgAppShare->floorholderControlOption();
}

// --- Sending ---------------------------------------------------------------------

int TRemoteControlData::targetOf(ERemoteControlDest dest) const {
    switch (dest) {
        case kRCDest_Controller:
            return controllerId();
        case kRCDest_Controllee:
            return controlleeId();
        case kRCDest_Other:
            return otherParty(controllerId(), controlleeId(), ownId());
    }
    return -1;
}

int TRemoteControlData::otherParty(int controller, int controllee, int own) {
    // The controllee test wins when both name the local user.
    if (controllee == own) return controller;
    return controller == own ? controllee : -1;
}

void TRemoteControlData::refreshParties() {
    fSeenController = controllerId();
    fSeenControllee = controlleeId();
    fSeenOwnId = ownId();
    fSeenFloorHolder = session().fGroupMgr->At(-3).GetFloorHolderFCID();
    fSeenClipboardShared = session().GetVariable(kRemoteControlClipboard).GetValue() == QLatin1String("1");
}

bool TRemoteControlData::grantsControlTo(quint32 sender) const {
    const int controller = fSeenController;
    return fIsControllee && controller > 0 && sender == quint32(controller) &&
           fSeenFloorHolder == controller;
}

bool TRemoteControlData::send(const TRemoteControlEvent& event, ERemoteControlDest dest) {
    const int target = targetOf(dest);
    if (!TSessionScope::IsParticipantID(target) || fPaused) return false;
    const TSessionScope scope = TSessionScope::FromFCID(target);
    const QString text = event.text();
    if (!event.binaryData().isEmpty())
        return session().SendData(fChannelNumber, text, event.binaryData(), scope);
    return session().SendData(fChannelNumber, QStringLiteral("remote"), text, scope);
}

void TRemoteControlData::setControlActive(QString id, bool active) {
    TRemoteControlEvent event(id, TRemoteControlEvent::kRC_ControlActive);
    event.setActive(active);
    if (fDataSingleton) fDataSingleton->send(event, kRCDest_Other);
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
    TRemoteControlData* data = fDataSingleton;
    if (!data || !data->amIControlling()) return;
    if (data->fServer) data->fServer->localMouseButton(button, true);
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseDown, button);
}

void TRemoteControlData::mouseUpEvent(QString id, Qt::MouseButton button) {
    TRemoteControlData* data = fDataSingleton;
    if (!data || !data->amIControlling()) return;
    if (data->fServer) data->fServer->localMouseButton(button, false);
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseUp, button);
}

void TRemoteControlData::mouseDoubleClickEvent(QString id, Qt::MouseButton button) {
    sendPointerEvent(id, TRemoteControlEvent::kRC_MouseDoubleClick, button);
}

// --- Roles -----------------------------------------------------------------------

void TRemoteControlData::requestControl() {
    const std::optional<TSessionScope> scope = currentGroupScope("requestControl()");
    if (!scope || fIsControllee) return;
    session().SetVariable(kRemoteControlRequest, QString::number(ownId()), *scope, true);
}

void TRemoteControlData::endControlRequest() {
    session().RemoveVariable(kRemoteControlRequest);
}

int TRemoteControlData::controlRequesterId() const {
    return idOf(kRemoteControlRequest);
}

bool TRemoteControlData::registerAsController() {
    TSessionMgr& manager = session();
    const std::optional<TSessionScope> scope = currentGroupScope("registerAsController()");
    if (!scope) return false;
    if (fIsControllee) {
        // The sharer taking the floor withdraws control.
        manager.SetVariable(kRemoteControlController, QStringLiteral("-1"), *scope, true);
        return false;
    }
    fIsController = true;
    manager.SetVariable(kRemoteControlController, QString::number(ownId()), *scope, true);
    emit controller(true, true);
    return true;
}

bool TRemoteControlData::unregisterAsController() {
    if (fIsController) {
        emit controller(true, false);
        // The controller's servers capture its keys: every one stops, not
        // only one named by the client's id, which a controller never has.
        for (const QString& id : fServers.keys()) deactivate(id);
        fIsController = false;
    }
    return false;
}

void TRemoteControlData::registerAsControllee(int floorControlId) {
    TSessionMgr& manager = session();
    if (floorControlId == -1) {
        const bool previous = fIsControllee;
        if (previous) {
            manager.RemoveVariable(kRemoteControlControllee);
            manager.RemoveVariable(kRemoteControlClipboard);
            // An ask of the ended share is answered by its end.
            endControlRequest();
        }
        // The next share starts private again.
        if (fClipboardChosen.exchange(false)) emit clipboardSharingChanged(false);
        emit controllee(previous, false);
        fIsControllee = false;
        if (fClient) fClient->releaseHeldInput();
        return;
    }
    const std::optional<TSessionScope> scope = currentGroupScope("registerAsControllee()");
    if (!scope) return;
    manager.AddVariable(kRemoteControlControllee, QString::number(floorControlId), *scope, true);
    fIsControllee = true;
    publishClipboardChoice();
    emit controllee(floorControlId == ownId(), true);
    // An ask that came before the share's registration.
    const int requester = controlRequesterId();
    if (requester > 0 && requester != ownId()) emit controlRequestChanged(requester);
}

void TRemoteControlData::disableOtherControl() {
    if (fIsControllee && fClient) fClient->disableOtherControl();
}

void TRemoteControlData::OnRegisteredVariableSet(TSessionVariable const& var) {
    if (!inCurrentGroup(var)) return;
    refreshParties();
    if (var.GetName() == kRemoteControlRequest) {
        // Only the sharer answers; an ask of its own is nobody's.
        const int requester = var.GetValue().toInt();
        if (fIsControllee && requester > 0 && requester != ownId()) emit controlRequestChanged(requester);
        return;
    }
    if (var.GetName() != kSharingId) return;
    fSharingId = var.GetValue();
    const int sharer = session().GetVariable(kSharingState).GetValue().toInt();
    if (sharer == -1) {
        if (fIsControllee) registerAsControllee(-1);
        if (fIsController) unregisterAsController();
    } else if (sharer == ownId()) {
        registerAsControllee(sharer);
    } else if (session().IsFloorHolder() && floorHolderMayControl()) {
        registerAsController();
    }
}

void TRemoteControlData::OnRegisteredVariableRemoved(TSessionVariable const& var) {
    if (!inCurrentGroup(var)) return;
    refreshParties();
    if (var.GetName() == kRemoteControlRequest) {
        if (fIsControllee) emit controlRequestChanged(-1);
        return;
    }
    if (var.GetName() != kSharingId) return;
    fSharingId.clear();
    registerAsControllee(-1);
    if (fIsController) unregisterAsController();
}

void TRemoteControlData::onFloorHolder(TSessionUser user) {
    // Also when the floor is released, which names nobody.
    refreshParties();
    // The floor gone from the controller ends its grant.
    if (fClient && fSeenFloorHolder != fSeenController) fClient->releaseHeldInput();
    // A released floor names nobody: the controller has lost it all the same.
    const bool released = user.IsEmpty();
    if (!released && user.GetGroupID() != currentGroupId()) return;
    if (!released && user.GetFCID() == ownId()) {
        if (floorHolderMayControl() && sharerId() != -1) registerAsController();
    } else if (fIsController) {
        unregisterAsController();
    }
}

void TRemoteControlData::onUserChangeGroup(TSessionUser user, TSessionGroup, TSessionGroup) {
    if (user.GetFCID() != ownId()) return;
    fSharingId = currentShareId();
    refreshParties();
}

// --- Clients and servers -----------------------------------------------------------

TRemoteControlClient* TRemoteControlData::createClient(QString id) {
    // A client left behind would go on injecting every event a second time.
    delete fClient;
    fClientId = id;
    fClient = new TRemoteControlClient(id, this, nullptr);
    return fClient;
}

void TRemoteControlData::destroyClient() {
    fClientId.clear();
    delete fClient;
    fClient = nullptr;
}

TRemoteControlServer* TRemoteControlData::createServer(QString id) {
    TRemoteControlServer* server = fServers.value(id);
    if (!server) {
        server = new TRemoteControlServer(id, nullptr);
        fServers.insert(id, server);
    }
    fServer = server;
    fRemoteMachineActive = false;
    return fServer;
}

void TRemoteControlData::destroyServer(QString id) {
    if (TRemoteControlServer* server = fServers.value(id)) {
        delete server;
        fServers.remove(id);
    }
    fServer = nullptr;
}

bool TRemoteControlData::activate(QString id) {
    if (!fIsController) return false;
    if (TRemoteControlServer* server = fServers.value(id)) {
        server->activate();
        emit control(true);
    }
    return false;
}

void TRemoteControlData::deactivate(QString id) {
    if (!fIsController) return;
    if (TRemoteControlServer* server = fServers.value(id)) {
        server->deactivate();
        emit control(false);
    }
}

void TRemoteControlData::begin() {
    TRemoteControlData* data = fDataSingleton;
    if (!data) return;
    if (data->fServer) data->fServer->begin();
    if (data->fClient) data->fClient->begin();
    data->fPaused = false;
}

void TRemoteControlData::end() {
    TRemoteControlData* data = fDataSingleton;
    if (!data) return;
    if (data->fServer) data->fServer->end();
    if (data->fClient) data->fClient->end();
}

void TRemoteControlData::pause() {
    TRemoteControlData* data = fDataSingleton;
    if (!data || data->fPaused) return;
    if (data->fServer) data->fServer->pause();
    if (data->fClient) data->fClient->pause();
    data->fPaused = true;
}

void TRemoteControlData::resume() {
    TRemoteControlData* data = fDataSingleton;
    if (!data || !data->fPaused) return;
    if (data->fServer) data->fServer->resume();
    if (data->fClient) data->fClient->resume();
    // A change applied while paused was never seen as one: the next local
    // change is the user's own.
    data->fIgnoreClipboardChange = false;
    data->fPaused = false;
}

// --- Clipboard and keys --------------------------------------------------------------

void TRemoteControlData::setClipboardSharing(bool on) {
    if (fClipboardChosen.exchange(on) == on) return;
    if (fIsControllee) publishClipboardChoice();
    emit clipboardSharingChanged(on);
}

bool TRemoteControlData::clipboardSharing() const {
    return fIsControllee ? fClipboardChosen.load() : fIsController && fSeenClipboardShared;
}

void TRemoteControlData::publishClipboardChoice() {
    const std::optional<TSessionScope> scope = currentGroupScope("setClipboardSharing()");
    if (!scope) return;
    session().SetVariable(kRemoteControlClipboard, fClipboardChosen ? QStringLiteral("1") : QStringLiteral("0"),
                          *scope, true);
}

void TRemoteControlData::onClipboardDataChanged() {
    QClipboard* board = clipboard();
    if (!board) return;
    const QString text = board->text();
    const QImage image = board->image();
    if (fPaused) return;
    if (fIgnoreClipboardChange.exchange(false)) return;
    if (!amIController() && !amIControllee()) return;
    if (!clipboardSharing()) return;
    if (!text.isEmpty())
        syncClipboardText(text);
    else if (!image.isNull())
        syncClipboardImage(image);
}

void TRemoteControlData::syncClipboardText(QString text) {
    TRemoteControlEvent event(fSharingId, TRemoteControlEvent::kRC_ClipboardText);
    event.setClipboardText(text);
    send(event, kRCDest_Other);
}

void TRemoteControlData::syncClipboardImage(QImage image) {
    TRemoteControlEvent event(fSharingId, TRemoteControlEvent::kRC_ClipboardImage);
    TStudioMsg msg{QString()};
    msg.fImage = image;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!msg.compressImage(buffer, kZipCoding)) return;
    event.addBinaryData(buffer.data());
    send(event, kRCDest_Other);
}

void TRemoteControlData::onSetClipboardText(QString text) {
    if (QClipboard* board = clipboard()) board->setText(text);
}

void TRemoteControlData::onSetClipboardImage(QImage image) {
    if (QClipboard* board = clipboard()) board->setImage(image);
}

bool TRemoteControlData::specialInterceptKey(ESpecialInterceptKeys key, bool down) {
    if (key != kRCKey_CopyShare) return true;
    TRemoteControlData* data = fDataSingleton;
    QClipboard* board = clipboard();
    if (down || !data || !board || !TAppShareMgr::fgAppShare) return false;
    TAppShare* share = TAppShareMgr::fgAppShare->find(data->fSharingId);
    if (!share) return false;
    data->fIgnoreClipboardChange = true;
    board->setImage(share->image(false).copy());
    return false;
}

// --- Channel -----------------------------------------------------------------------

void TRemoteControlData::OnChannelResponse(QString name, uchar channel, bool granted) {
    if (name != kRemoteControlChannel) return;
    if (granted) fChannelNumber = channel;
    setReady(granted ? 1 : -1);
}

void TRemoteControlData::OnDataFromChannel(uchar channel, QString name, QString text) {
    OnDataFromChannel(0u, channel, name, text);
}

void TRemoteControlData::OnDataFromChannel(uchar channel, QString name, QByteArray data) {
    OnDataFromChannel(0u, channel, name, data);
}

bool TRemoteControlData::acceptedFrom(quint32 sender, const TRemoteControlEvent& event) const {
    int party = -1;
    switch (event.eventType()) {
        case TRemoteControlEvent::kRC_ClipboardText:
        case TRemoteControlEvent::kRC_ClipboardImage:
            if (!holdsRole()) return false;
            if (!clipboardSharing()) {
                qDebug().nospace() << "TRemoteControlData: clipboard event from " << sender
                                   << " dropped: clipboard sharing is off";
                return false;
            }
            party = otherParty(fSeenController, fSeenControllee, fSeenOwnId);
            break;
        case TRemoteControlEvent::kRC_ControlActive:
            party = fSeenControllee;
            break;
        default:
            // The client's types, or none at all.
            return false;
    }
    if (party > 0 && sender == quint32(party)) return true;
    qDebug().nospace() << "TRemoteControlData: event of type " << int(event.eventType()) << " from "
                       << sender << " dropped: not from the other party (" << party << ")";
    return false;
}

void TRemoteControlData::OnDataFromChannel(quint32 sender, uchar channel, QString, QString text) {
    if (channel != fChannelNumber) return;
    const TRemoteControlEvent event(text);
    if (!acceptedFrom(sender, event)) return;
    if (event.eventType() == TRemoteControlEvent::kRC_ControlActive) {
        fRemoteMachineActive = !event.active();
    } else if (event.eventType() == TRemoteControlEvent::kRC_ClipboardText) {
        fIgnoreClipboardChange = true;
        emit changeClipboardText(event.clipboardText());
    }
}

void TRemoteControlData::OnDataFromChannel(quint32 sender, uchar channel, QString name,
                                           QByteArray data) {
    if (channel != fChannelNumber) return;
    const TRemoteControlEvent event(name);
    if (event.eventType() != TRemoteControlEvent::kRC_ClipboardImage ||
        !acceptedFrom(sender, event))
        return;
    TStudioMsg msg{QString()};
    msg.fImageFormat = kZipCoding;
    msg.fJpegQuality = -1;
    if (!msg.decompressImage(data)) return;
    fIgnoreClipboardChange = true;
    emit changeClipboardImage(msg.fImage);
}
