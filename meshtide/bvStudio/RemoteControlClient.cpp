#include "meshtide/bvStudio/RemoteControlClient.h"

#include <QCursor>
#include <QDebug>

#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvStudio/RemoteControlHandler.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace {

const QString kSharingId = QStringLiteral("SharingId");
constexpr int kKeepAliveMs = 30000;
constexpr int kActivityTickMs = 100;
constexpr quint32 kLocalActivityHoldMs = 500;

quint32 ticks() {
    return quint32(TSystem::GetTicks());
}

}  // namespace

TRemoteControlClient::TRemoteControlClient(QString id, TRemoteControlData* data, QObject* parent)
    : QThread(parent), fData(data), fId(id) {
    fPlatformHandler = new TMacHandler(id, data != nullptr, nullptr);
    fHandler = new TRemoteControlHandler(id, fPlatformHandler);
    TSessionMgr* session = SharingSession();
    session->AddChannel(this, false, TRemoteControlData::kRemoteControlChannel,
                        TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0);
    fKeepAliveTimer.setInterval(kKeepAliveMs);
    connect(&fKeepAliveTimer, &QTimer::timeout, this, &TRemoteControlClient::onKeepAlive);
    session->RegisterVariableNotification(kSharingId, this);
    fActiveTimer.setInterval(kActivityTickMs);
    connect(&fActiveTimer, &QTimer::timeout, this, &TRemoteControlClient::onActiveTimer);
}

TRemoteControlClient::~TRemoteControlClient() {
    stop();
    TSessionMgr* session = SharingSession();
    session->UnregisterVariableNotification(this);
    // Waits for a delivery in progress: none reaches this client afterwards.
    session->RemoveChannel(static_cast<VChannelNotification*>(this));
    delete fHandler;
}

void TRemoteControlClient::run() {
    exec();
}

void TRemoteControlClient::stop() {
    if (!isRunning()) return;
    TMutexLocker lock(&fMutex);
    quit();
    wait();
}

QString TRemoteControlClient::id() const {
    TMutexLocker lock(&fStateLock);
    return fId;
}

QRegion TRemoteControlClient::ignoreRegion() const {
    TMutexLocker lock(&fStateLock);
    return fIgnoreRegion;
}

// --- Local activity --------------------------------------------------------------

void TRemoteControlClient::begin() {
    {
        TMutexLocker lock(&fStateLock);
        fLastCursorPos = QCursor::pos();
    }
    fLocalActiveUntil = ticks();
    fLocalActive = false;
    fActiveTimer.start();
}

void TRemoteControlClient::resume() {
    begin();
}

void TRemoteControlClient::pause() {
    fActiveTimer.stop();
}

void TRemoteControlClient::sendControlActive(bool active) {
    if (TRemoteControlData::fDataSingleton)
        TRemoteControlData::fDataSingleton->setControlActive(id(), active);
}

void TRemoteControlClient::disableOtherControl() {
    if (!fLocalActive) sendControlActive(false);
    fLocalActive = true;
    fLocalActiveUntil = ticks() + kLocalActivityHoldMs;
}

void TRemoteControlClient::onActiveTimer() {
    const QPoint position = QCursor::pos();
    QPoint last;
    {
        TMutexLocker lock(&fStateLock);
        last = fLastCursorPos;
    }
    if (position != last) {
        disableOtherControl();
    } else if (ticks() > fLocalActiveUntil) {
        if (fLocalActive) sendControlActive(true);
        fLocalActive = false;
    }
    TMutexLocker lock(&fStateLock);
    fLastCursorPos = position;
}

void TRemoteControlClient::onKeepAlive() {
    fHandler->keepAlive();
}

void TRemoteControlClient::releaseHeldInput() {
    fPlatformHandler->releaseHeldInput();
}

// --- Ignore region -----------------------------------------------------------------

void TRemoteControlClient::setIgnoreRegion(QRegion region) {
    TMutexLocker lock(&fStateLock);
    fIgnoreRegion = region;
}

void TRemoteControlClient::addIgnoreRegion(QRegion region) {
    TMutexLocker lock(&fStateLock);
    fIgnoreRegion += region;
}

void TRemoteControlClient::removeIgnoreRegion(QRegion region) {
    TMutexLocker lock(&fStateLock);
    fIgnoreRegion -= region;
}

// --- Share id ------------------------------------------------------------------------

bool TRemoteControlClient::isCurrentShareId(const TSessionVariable& var) const {
    return var.GetName() == kSharingId &&
           var.GetScope().GetGroupID() == SharingSession()->GetMe().GetGroupID();
}

void TRemoteControlClient::OnRegisteredVariableSet(TSessionVariable const& var) {
    if (!isCurrentShareId(var)) return;
    TMutexLocker lock(&fStateLock);
    fId = var.GetValue();
}

void TRemoteControlClient::OnRegisteredVariableRemoved(TSessionVariable const& var) {
    if (!isCurrentShareId(var)) return;
    {
        TMutexLocker lock(&fStateLock);
        fId.clear();
    }
    releaseHeldInput();
}

// --- Injection -----------------------------------------------------------------------

void TRemoteControlClient::OnDataFromChannel(uchar channel, QString name, QString text) {
    OnDataFromChannel(0u, channel, name, text);
}

QString TRemoteControlClient::refusal(quint32 sender, const TRemoteControlEvent& event) const {
    const QString shareId = id();
    if (shareId.isEmpty()) return QStringLiteral("no share runs");
    if (event.id() != shareId) return QStringLiteral("not for share ") + shareId;
    if (!fData || !fData->grantsControlTo(sender)) return QStringLiteral("no grant to the sender");
    return QString();
}

void TRemoteControlClient::OnDataFromChannel(quint32 sender, uchar channel, QString, QString text) {
    if (!fData || channel != fData->channelNumber()) return;
    const TRemoteControlEvent event(text);
    switch (event.eventType()) {
        case TRemoteControlEvent::kRC_KeyDown:
        case TRemoteControlEvent::kRC_KeyUp:
        case TRemoteControlEvent::kRC_MouseMove:
        case TRemoteControlEvent::kRC_MouseDown:
        case TRemoteControlEvent::kRC_MouseUp:
        case TRemoteControlEvent::kRC_MouseDoubleClick:
            break;
        default:
            // The coordinator's types.
            return;
    }
    const QString why = refusal(sender, event);
    if (!why.isEmpty()) {
        qDebug().noquote()
            << QStringLiteral(
                   "TRemoteControlClient: event of type %1 from %2 for \"%3\" dropped: %4")
                   .arg(int(event.eventType()))
                   .arg(sender)
                   .arg(event.id(), why);
        return;
    }
    inject(event);
}

void TRemoteControlClient::inject(const TRemoteControlEvent& event) {
    unsigned int keyId = 0, mask = 0;
    unsigned short button = 0;
    switch (event.eventType()) {
        case TRemoteControlEvent::kRC_KeyDown:
            event.keyDown(keyId, mask, button);
            event.qtKey();  // carried, not used
            fHandler->keyDown(keyId, mask, button);
            break;
        case TRemoteControlEvent::kRC_KeyUp:
            event.keyUp(keyId, mask, button);
            fHandler->keyUp(keyId, mask, button);
            break;
        case TRemoteControlEvent::kRC_MouseMove: {
            if (fLocalActive) break;
            const QPoint position = event.mouseMove();
            {
                TMutexLocker lock(&fStateLock);
                if (fIgnoreRegion.contains(position)) break;
                // An injected move is no local activity at the next tick.
                fLastCursorPos = position;
            }
            fHandler->mouseMove(position.x(), position.y());
            break;
        }
        case TRemoteControlEvent::kRC_MouseDown:
            fHandler->mouseDown(event.button());
            break;
        case TRemoteControlEvent::kRC_MouseUp:
            fHandler->mouseUp(event.button());
            break;
        case TRemoteControlEvent::kRC_MouseDoubleClick:
            fHandler->mouseDoubleClick(event.button());
            break;
        default:
            break;
    }
}
