#include "meshtide/bvsession/SessionMgr_Transport.h"

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/Settings.h"

#include <QMetaObject>
#include <QStringList>

namespace {

struct TConnection {
    const char* signal;
    const char* slot;
};

// In the order they are made; the number of a failed one is logged.
const TConnection kTransportConnections[] = {
    {"sigConnectionSuccessful(bool)", "OnConnectionSuccessful(bool)"},
    {"sigConnectionLost()", "OnConnectionLost()"},
    {"sigConnectionLockedOut()", "OnConnectionLockedOut()"},
    {"sigConnectionOldServer()", "OnConnectionOldServer()"},
    {"sigConnectionOldSharingProtocol()", "OnConnectionOldSharingProtocol()"},
    {"sigConnectionRestored()", "OnConnectionRestored()"},
    {"sigSessionLocked(bool)", "OnSessionLocked(bool)"},
    {"sigDismissed()", "OnDismissed()"},
    {"sigUserJoined(long,long,QString,QString,QString,ushort,uchar)", "OnUserJoined(long,long,QString,QString,QString,ushort,uchar)"},
    {"sigUserWasInSession(long,long,QString,QString,QString,ushort,uchar)", "OnUserWasInSession(long,long,QString,QString,QString,ushort,uchar)"},
    {"sigUserLeft(long)", "OnUserLeft(long)"},
    {"sigUserSetStatus(long,uint)", "OnUserSetStatus(long,uint)"},
    {"sigUserAnsweredFeedback(long,ushort)", "OnUserAnsweredFeedback(long,ushort)"},
    {"sigCaptionModified(long,int,int,QString)", "OnCaptionModified(long,int,int,QString)"},
    {"sigCaptionPositionChanged(long,uint)", "OnCaptionPositionChanged(long,uint)"},
    {"sigCaptionEnabled(long,bool)", "OnCaptionEnabled(long,bool)"},
    {"sigCaptionSetName(long,QString)", "OnCaptionSetName(long,QString)"},
    {"sigCaptionSetDefault(long)", "OnCaptionSetDefault(long)"},
    {"sigConfUserStatusChanged(long,uint)", "OnConfUserStatusChanged(long,uint)"},
    {"sigOtherMsgReceived(TSessionMsg)", "OnOtherMsgReceived(TSessionMsg)"},
    {"sigNetMonStatus(bool,ulong)", "OnNetMonStatus(bool,ulong)"},
    {"sigVariableSet(TSessionVariable)", "OnVariableSet(TSessionVariable)"},
    {"sigVariableRemoved(TSessionVariable)", "OnVariableRemoved(TSessionVariable)"},
    {"sigBridgeCaps(uint,QString)", "OnBridgeCaps(uint,QString)"},
    {"sigBridgeRecCaps(uint)", "OnBridgeRecCaps(uint)"},
    {"sigBridgeRecDialStatus(long,QString,QString)", "OnBridgeRecDialStatus(long,QString,QString)"},
    {"sigBridgeRecDialResult(long,QString)", "OnBridgeRecDialResult(long,QString)"},
    {"sigBridgeRecordingAvail(long,QString)", "OnBridgeRecordingAvail(long,QString)"},
    {"sigBridgeRecordResult(long,bool)", "OnBridgeRecordResult(long,bool)"},
    {"sigBridgePauseRecordResult(long)", "OnBridgePauseRecordResult(long)"},
    {"sigBridgeReceivingAudio(bool)", "OnBridgeReceivingAudio(bool)"},
    {"sigBridgeRecordingEnd()", "OnBridgeRecordingEnd()"},
    {"sigBridgeLeaderArrived(bool)", "OnBridgeLeaderArrived(bool)"},
    {"sigBridgeDialOutFailed(long)", "OnBridgeDialOutFailed(long)"},
    {"sigBridgeMergeUserFailed(long,long)", "OnBridgeMergeUserFailed(long,long)"},
    {"sigBridgeRenameUser(long,QString)", "OnBridgeRenameUser(long,QString)"},
    {"sigContentOpened(signed char,QString,QString,int,int,short,long,long,QString)", "OnContentOpened(signed char,QString,QString,int,int,short,long,long,QString)"},
    {"sigContentMoved(QString,short)", "OnContentMoved(QString,short)"},
    {"sigContentClosed(QString)", "OnContentClosed(QString)"},
    {"sigContentActivated(QString,short)", "OnContentActivated(QString,short)"},
    {"sigContentSetContext(QString,QString)", "OnContentSetContext(QString,QString)"},
    {"sigContentSetName(QString,QString)", "OnContentSetName(QString,QString)"},
    {"sigContentSetStatus(QString,signed char)", "OnContentSetStatus(QString,signed char)"},
    {"sigContentSetAutoClose(QString,long)", "OnContentSetAutoClose(QString,long)"},
    {"sigAgendaAdded(int,int,qlonglong,int,QString,QString,QStringList,QStringList,bool,bool)", "OnAgendaAdded(int,int,qlonglong,int,QString,QString,QStringList,QStringList,bool,bool)"},
    {"sigAgendaAddFailed(int)", "OnAgendaAddFailed(int)"},
    {"sigAgendaRemoved(int)", "OnAgendaRemoved(int)"},
    {"sigAgendaRemoveFailed(int)", "OnAgendaRemoveFailed(int)"},
    {"sigAgendaOrder(QList<qint32>)", "OnAgendaOrder(QList<qint32>)"},
    {"sigAgendaMoveFailed(int)", "OnAgendaMoveFailed(int)"},
    {"sigUserGroupChange(long,ushort)", "OnUserGroupChange(long,ushort)"},
    {"sigGroupStatus(TSessionMsg)", "OnGroupStatus(TSessionMsg)"},
    {"sigPollPartChange(QString,QString)", "OnPollPartChange(QString,QString)"},
    {"sigPollLeadCheck(QString,QString)", "OnPollLeadCheck(QString,QString)"},
    {"sigMediaAction(QString,QString)", "OnMediaAction(QString,QString)"},
    {"sigBreakoutStart(uint)", "OnBreakoutStart(uint)"},
    {"sigBreakoutEnd()", "OnBreakoutEnd()"},
    {"sigBreakoutTimeChange(uint)", "OnBreakoutTimeChange(uint)"},
    {"sigBreakoutTime(uint)", "OnBreakoutTime(uint)"},
    {"sigPvrStarted(long)", "OnPvrStarted(long)"},
    {"sigPvrStopped(long,bool)", "OnPvrStopped(long,bool)"},
    {"sigPvrPaused(long)", "OnPvrPaused(long)"},
    {"sigPvrResumed(long)", "OnPvrResumed(long)"},
    {"sigPvrAudioConnecting(long,bool)", "OnPvrAudioConnecting(long,bool)"},
    {"sigSharingInfo(QString,QString,QRect,QSize,QRegion,QRegion)", "OnSharingInfo(QString,QString,QRect,QSize,QRegion,QRegion)"},
    {"sigSharingDelta(QString,int,QByteArray,bool)", "OnSharingDelta(QString,int,QByteArray,bool)"},
    {"sigSharingDeltaList(QString,QList<int>)", "OnSharingDeltaList(QString,QList<int>)"},
    {"sigSharingCursorImage(QString,QByteArray,QPoint)", "OnSharingCursorImage(QString,QByteArray,QPoint)"},
    {"sigSharingCursorPos(QString,QPoint)", "OnSharingCursorPos(QString,QPoint)"},
    {"sigSharingCursorVisible(QString,bool)", "OnSharingCursorVisible(QString,bool)"},
    {"sigShareMsgReceived(TSessionMsg)", "OnShareMsgReceived(TSessionMsg)"},
};

void LogError(const QString& text) { TLogger::instance()->log(eLogError, text, QString(), QVariant()); }

}  // namespace

const QString TSessionMgr::ksSetting_CaptionEnabled = QStringLiteral("CaptionEnabled");
const QString TSessionMgr::ksSetting_CaptionFont = QStringLiteral("CaptionFont");
const QString TSessionMgr::ksSetting_CaptionFGColor = QStringLiteral("CaptionFGColor");
const QString TSessionMgr::ksSetting_CaptionBGColor = QStringLiteral("CaptionBGColor");
const QString TSessionMgr::ksPhoneBridgeID = QStringLiteral("IHB1");

TSessionMgr_XportThread::TSessionMgr_XportThread(TSessionMgr* manager) : QThread(manager), manager(manager) {}

int TSessionMgr_XportThread::BundleSize(bool conferencing) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    const int bandwidth = settings.GetValue(TSettings::ksBandwidth, 0).toInt();
    int size;
    if (settings.GetValue(TSettings::ksForceMaxBundleSize, false).toBool() &&
        settings.Contains(TSettings::ksMaxBundleSize))
        size = settings.GetValue(TSettings::ksMaxBundleSize).toInt();
    else
        size = conferencing ? bandwidth / 32 : bandwidth / 4;
    settings.EndGroup();
    if (size == 0) return 65536;
    return qBound(4096, size, 650000);
}

bool TSessionMgr_XportThread::ConnectTransport(const QObject* transport, const TSessionMgr* manager) {
    bool connected = true;
    int number = 0;
    for (const TConnection& connection : kTransportConnections) {
        ++number;
        const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + connection.signal;
        const QByteArray slot = QByteArray::number(QSLOT_CODE) + connection.slot;
        if (!QObject::connect(transport, signal.constData(), manager, slot.constData())) {
            LogError(QStringLiteral("___connect%1_check___ failed").arg(number));
            connected = false;
        }
    }
    return connected;
}

bool TSessionMgr_XportThread::JoinSession() {
    TSessionConfig& config = manager->Config();
    switch (config.fUseBandwidthThrottling) {
    case 2: transport->ForceBandwidthThrottling(true); break;
    case 0: transport->ForceBandwidthThrottling(false); break;
    default: transport->DontForceBandwidthThrottling(); break;
    }
    unsigned short port = 0;
    const QString host = config.fHttpServer.GetAddress(port);
    const QString serverText = port ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
    TSettings settings;
    // Joined, never substituted: names may hold "%1".
    QString client = QStringList{settings.GetValue(TSettings::ksOemName).toString(),
                                 TSettings::ksCurrentVersion,
                                 config.fSessionName,
                                 config.fUserFullName,
                                 QString::number(config.fSessionID),
                                 QStringLiteral("AccountHolder"),
                                 QString::number(config.fUserID),
                                 serverText}
                         .join(QLatin1Char(','));
    if (!config.fCustomerID.isEmpty()) client += QLatin1Char(',') + config.fCustomerID;

    return transport->Join(config.fUserName, QString::number(config.fUserID), config.fUserFullName,
                           config.fBridgeDialout, config.fUserEmail, manager->fLogin->SessionPrefix(),
                           QString::number(config.fSessionID), config.fSessionName,
                           static_cast<unsigned long>(config.fSessionID), client, config.fRole, manager->fJoinExtra,
                           joinContentTypes, joinAgendaItems, config.fRequireSecurity);
}

void TSessionMgr_XportThread::run() {
    const int bundleSize = BundleSize(manager->GetConfig().fConferenceType != 0);
    QUrl url;
    TWebAddress address;
    {
        TMutexLocker lock(manager->fXportMutex);
        transport = new TSessionTransport(nullptr, manager);
        ConnectTransport(transport, manager);
        url = manager->fWebServerURL;
        address = manager->fWebServerAddress;
    }
    const bool joined = transport->Initialize(url, address, bundleSize) && JoinSession();
    if (joined) exec();
    TSessionTransport* ended = transport;
    {
        TMutexLocker lock(manager->fXportMutex);
        transport = nullptr;
    }
    delete ended;
    if (!joined) QMetaObject::invokeMethod(manager, "OnConnectionLost", Qt::QueuedConnection);
}

bool TSessionMgr::Join() {
    TMutexLocker lock(fXportMutex);
    const bool hasHandle = !fLogin->SessionPrefix().isEmpty();
    if (!hasHandle || fXportThread) {
        LogError(QStringLiteral("TSessionMgr::Join() failed!!! userhandle=%1 xportthread=%2")
                     .arg(hasHandle ? 1 : 0)
                     .arg(fXportThread ? 1 : 0));
        return false;
    }
    fJoined = false;
    fBridgeCaps = TCaps();
    fXportThread = new TSessionMgr_XportThread(this);
    fConfig.GetContentTypes(fXportThread->joinContentTypes);
    fConfig.GetAgendaItems(fXportThread->joinAgendaItems);
    // The server's agenda events fill it again.
    fConfig.fAgendaItems.clear();
    fXportThread->start(QThread::InheritPriority);
    return true;
}

bool TSessionMgr::Leave() {
    TMutexLocker lock(fXportMutex);
    TSessionTransport* transport = fXportThread ? fXportThread->transport : nullptr;
    if (!transport) return false;
    const int state = transport->GetConnectionState();
    if (state == 0 || state == 3) return false;
    fLeaving = true;
    if (!transport->Leave()) fLeaving = false;
    return fLeaving;
}

void TSessionMgr::StopTransportThread() {
    TSessionMgr_XportThread* thread;
    {
        TMutexLocker lock(fXportMutex);
        thread = fXportThread;
        fXportThread = nullptr;
    }
    if (!thread) return;
    // Waited for without the lock: the thread takes it to clear its transport.
    thread->quit();
    thread->wait();
    delete thread;
    // The transport is gone, so its signals still queued here lost their
    // sender; all of them were queued before this call.
    fDrainingEndedTransport = true;
    QMetaObject::invokeMethod(this, [this] { fDrainingEndedTransport = false; }, Qt::QueuedConnection);
}

bool TSessionMgr::FromEndedTransport() const { return fDrainingEndedTransport && !sender(); }

void TSessionMgr::EndConnection(void (TSessionMgr::*signal)()) {
    fJoined = false;
    if (fLeaving) {
        fLeaving = false;
        emit sigLeave();
    } else {
        emit(this->*signal)();
    }
    fGroupMgr->HandleSessionLeave();
    fBridgeCaps = TCaps();
    StopTransportThread();
    AbandonAgendaRequests();
}

void TSessionMgr::OnConnectionSuccessful(bool success) {
    if (FromEndedTransport()) return;
    if (success) {
        AnnounceConnection();
        return;
    }
    StopTransportThread();
    LogError(QStringLiteral("TSessionMgr::OnConnectionSuccessful(false)!!!"));
    emit sigJoin(false);
}

void TSessionMgr::OnConnectionLost() {
    if (FromEndedTransport()) return;
    ++fConnectionLosses;
    EndConnection(&TSessionMgr::sigConnectionLost);
}

void TSessionMgr::OnConnectionLockedOut() {
    if (!FromEndedTransport()) EndConnection(&TSessionMgr::sigConnectionLockedOut);
}
void TSessionMgr::OnConnectionOldServer() {
    if (!FromEndedTransport()) EndConnection(&TSessionMgr::sigConnectionOldServer);
}
void TSessionMgr::OnConnectionOldSharingProtocol() {
    if (!FromEndedTransport()) EndConnection(&TSessionMgr::sigConnectionOldSharingProtocol);
}
