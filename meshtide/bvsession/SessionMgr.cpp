#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_SharingInfo.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/Login.h"

#include <QAtomicInt>

TSessionMgr* TSessionMgr::fgSession = nullptr;

namespace {

QAtomicInt gSessionID(0);
QMutex gFactoryLock;

}  // namespace

TSessionMgr::TSessionMgr(QObject* parent) : TSessionMgr(0, parent) {}

TSessionMgr::TSessionMgr(long id, QObject* parent)
    : QObject(parent),
      fSessionID(id),
      fLogin(new TLogin(this)),
      fXportMutex(new QRecursiveMutex),
      fGroupMgr(new TSessionGroupMgr(this)),
      fPictureCache(new TSessionPictureCache(this)),
      fMarkupMgr(new TMarkupMgr(this)),
      fSharingMgr(new TSharingMgr(this)),
      fConfig(this) {
    connect(TProxySettings::Get(fSessionID), &TProxySettings::sigCheckingProxy, this, &TSessionMgr::OnCheckingProxy);
    connect(fLogin, &TLogin::sigLoggedIn, this, &TSessionMgr::OnLoggedIn);
    connect(fLogin, &TLogin::sigLoggedOut, this, &TSessionMgr::OnLoggedOut);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncMarkupAdded, this, &TSessionMgr::OnSyncMarkupAdded);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncMarkupRemoved, this, &TSessionMgr::OnSyncMarkupRemoved);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncMarkupAttributeChanged, this, &TSessionMgr::OnSyncMarkupAttributeChanged);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncMarkupOrderChanged, this, &TSessionMgr::OnSyncMarkupOrderChanged);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncShapeAdded, this, &TSessionMgr::OnSyncShapeAdded);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncShapeRemoved, this, &TSessionMgr::OnSyncShapeRemoved);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncShapeAttributeChanged, this, &TSessionMgr::OnSyncShapeAttributeChanged);
    connect(fMarkupMgr, &TMarkupMgr::sigSyncShapeDataChanged, this, &TSessionMgr::OnSyncShapeDataChanged);
    // The agenda's worker never runs inside the call that queued work.
    connect(this, &TSessionMgr::sigAgendaTrigger, this, &TSessionMgr::OnAgendaTrigger, Qt::QueuedConnection);
    connect(this, &TSessionMgr::sigAgendaTriggerUpload, this, &TSessionMgr::OnAgendaTriggerUpload,
            Qt::QueuedConnection);
}

// A thread still running is stopped before the children go.
TSessionMgr::~TSessionMgr() {
    StopTransportThread();
    qDeleteAll(fShapeDataTransfers);
    delete fXportMutex;
}

TSessionMgr* TSessionMgr::TSessionFactory() {
    long id;
    {
        TMutexLocker lock(&gFactoryLock);
        id = gSessionID.fetchAndAddOrdered(1) + 1;
    }
    return new TSessionMgr(id, nullptr);
}

void TSessionMgr::FreeSession(TSessionMgr* manager) { delete manager; }

namespace {

// Lets the transport thread's queued signals carry these types.
void RegisterSessionTypes() {
    qRegisterMetaType<TSessionUser>("TSessionUser");
    qRegisterMetaType<TSessionGroup>("TSessionGroup");
    qRegisterMetaType<TSessionMsg>("TSessionMsg");
    qRegisterMetaType<TSessionVariable>("TSessionVariable");
    qRegisterMetaType<TSessionScope>("TSessionScope");
    qRegisterMetaType<QList<qint32>>("QList<qint32>");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<TAgendaItem>("TAgendaItem");
}

}  // namespace

bool TSessionMgr::Initialize(QString path, QString& error) {
    RegisterSessionTypes();
    const bool read = fConfig.Initialize(path, error);
    HandOverShareLimits();
    return read;
}

bool TSessionMgr::Initialize(QDomDocument doc, QString& error, bool flag) {
    RegisterSessionTypes();
    const bool read = fConfig.Initialize(doc, error, flag);
    HandOverShareLimits();
    return read;
}

void TSessionMgr::HandOverShareLimits() {
    fSharingMgr->maxDiffWidth = fConfig.fMaxDiffWidth;
    fSharingMgr->maxDiffPixels = fConfig.fMaxDiffPixels;
    fSharingMgr->maxDiffDeltaCount = fConfig.fMaxDiffDeltaCount;
    fSharingMgr->maxPngByteCount = fConfig.fMaxPngByteCount;
}

TSessionUser TSessionMgr::GetMe() const {
    if (fGroupMgr->fMyFCID == 0) return TSessionUser();
    return fGroupMgr->At(-1).GetUser(fGroupMgr->fMyFCID);
}

bool TSessionMgr::IsFloorHolder() const { return GetMe().IsFloorHolder(); }


void TSessionMgr::AdjustParticipationScore(EParticipationScoreType type) {
    qint16 delta;
    switch (type) {
    case kScoreLess500: delta = -500; break;
    case kScoreMore500: delta = 500; break;
    case kScoreMore100: delta = 100; break;
    case kScoreMore150: delta = 150; break;
    case kScoreLess50: delta = -50; break;
    case kScoreMore50: delta = 50; break;
    default: delta = -10; break;
    }
    // Summed in 16 bits, then clamped.
    const qint16 sum = qint16(fParticipationScore + delta);
    fParticipationScore = qBound<qint16>(0, sum, 1500);
}

quint8 TSessionMgr::GetParticipationScore() const { return quint8(fParticipationScore / 100); }
