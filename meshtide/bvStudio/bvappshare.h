#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/BrevanData.h"
#include "meshtide/bvutils/LockedValue.h"

class QBuffer;
class QWidget;
class TCursor;
class TRemoteFrameBuffer;
class TScraperClient;
class TShareMsg;
class TStudioMsg;
struct TScraperReport;

// The kind of a share (the sharing manager's factory and fromContext take
// it): 1 the local user's outgoing share, 2 a share of another participant
// that the local user views, 4 a remote attendee's share the local user
// controls, 6 a glimpse, 7 and 8 shares the host asks for (8 recorded), 9 and
// 10 offline shares fed with pictures, 12 a recording share.
enum eAppShareType {
    kAppShareOutgoing = 1,
    kAppShareViewed = 2,
    kAppShareControlled = 4,
    kAppShareGlimpse = 6,
    kAppShareHost = 7,
    kAppShareRecorded = 8,
    kAppShareOffline = 9,
    kAppShareOfflineNoViewer = 10,
    kAppShareRecording = 12,
};

// One application or desktop share. The capture thread reads the kind,
// state, flags, mode, monitor, colour depth, content, destination and grab
// geometry while the main thread sets them: those are atomics or locked
// values, the geometry a copy under a small lock of its own.
// The share holds its life cycle, what the scraper reads, the coding of its
// reports into the registry with their pacing, and the requests between
// participants. A recorded share's cursor is not kept: recordCursor does
// nothing.
class TAppShare : public TBrevanData {
    Q_OBJECT

public:
    enum EState { kCreated = 0, kStopped = 1, kSettingUp = 2, kRunning = 3, kPaused = 5, kEnded = 7 };
    enum EShareMode { kModeDesktop = 1, kModeApplication = 2, kModeRegion = 3, kModeWidget = 5 };

    TAppShare(QString id, eAppShareType type, QWidget* parent);
    ~TAppShare() override;

    bool Initialize(bool recording, long value);
    bool connectSlots();
    void Shutdown() {}

    void Start();
    void Stop();
    void Pause();
    void Resume();
    void stealthPause() { fStealth = true; }
    void stealthResume() { fStealth = false; }

    int state() const { return fState; }
    void setState(int state) { fState = state; }
    bool stealthPaused() const { return fStealth; }
    bool active() const { return fActive; }
    int mode() const { return fMode; }

    // Geometry; a new value sets the new-base flag.
    void setGrabRect(QRect rect);
    void setGrabRegion(QRegion region);
    // The windows of an application share, captured as themselves until
    // the share stops; none for the desktop.
    void setGrabWindows(const QList<quint32>& windows);
    QRect grabRect() const;
    QRegion grabRegion() const;
    void setScreenRect();
    // The area to capture in desktop coordinates: with grab the whole grabbed
    // area (an application's rectangle), else what is shared.
    QRegion shareRegion(bool grab);
    bool startInFullScreen();
    void startApplicationRefresh();
    void stopApplicationRefresh();

    // The capture thread's questions.
    bool readyToScrape();
    unsigned rate();
    // A report of the scraper thread, on that thread; answers the ticks the
    // next report waits.
    virtual unsigned scrapeCallback(TScraperReport& report);
    // Milliseconds the next report waits after sending bytes, by the speed
    // limit, the throttle cap and the throttle mode.
    unsigned paceFor(unsigned bytes, bool startedWithNewBase) const;

    // Asks the sharer for a new base image over the request channel;
    // without a known sharer only a debug line. Every ask is counted,
    // whether it could be sent or not.
    void requestBaseline();
    int baselineRequests() const { return fBaselineRequests; }
    void handleRequestChannel(TStudioMsg* msg);
    QImage image(bool withCursor);

    bool createMsgJpgBaseline(const TScraperReport& report, TShareMsg& msg);
    bool createMsgZipBaseline(const TScraperReport& report, TShareMsg& msg);
    bool createMsgJpgCluster(TScraperReport& report, TShareMsg& msg);
    bool createMsgZipCluster(TScraperReport& report, TShareMsg& msg);
    int chooseDeltaFormat(TScraperReport&, QBuffer&) { return 6; }
    bool send(TShareMsg& msg, TSessionScope scope, unsigned int* bytes);
    QByteArray submitFrame1(QImage image, bool force);
    void recordCursor(QByteArray) {}

    QString fShareID;
    QString fRegistryShareID;
    // Set on the main thread, read by the scraper's reports.
    TLockedValue<QString> fContentID;
    eAppShareType fType;
    std::atomic<int> fState{kCreated};
    int fSavedState = kCreated;
    std::atomic<bool> fStealth{false};
    // Owned; created with the share.
    TRemoteFrameBuffer* fFrameBuffer;
    QSize fDesktopSize{-1, -1};
    std::atomic<int> fMode{kModeDesktop};
    int fContextMode = 0;
    int fGroupID = -1;
    quint16 fSnapFrameRate = 1;
    quint16 fKeyFrameRate = 60;
    quint16 fRecordFrameRate = 1;
    quint16 fCursorFrameRate = 4;
    TLockedValue<TSessionScope> fDestination;
    qint32 fSenderFCID = -2;
    QTimer fCursorTimer;
    QPoint fLastCursorPos;
    TCursor* fCursor = nullptr;
    bool fRecording = false;
    bool fSending = false;
    bool fSnapping = false;
    bool fMoving = false;
    bool fCursorShown = false;
    bool fForceCursor = true;
    std::atomic<bool> fResize{false};
    quint32 fStartTick = 0;
    // Screen index of a desktop share; -1 all screens.
    std::atomic<int> fMonitor{-1};
    QRect fScreenRect;
    bool fDeleteOnCleanup = true;
    // Of the participant whose share this is; -1 until known.
    int fSharerID = -1;
    bool fFrameBufferStarted = true;
    quint32 fThrottleCap = 0;
    quint32 fSpeedLimit = 0;
    qint32 fThrottleMode = 0;
    qint16 fBaselineQuality = 60;
    qint16 fDeltaQuality = 60;
    QByteArray fRecordBuffer;
    // Bytes and pictures sent, and recorded.
    quint32 fCounters[4] = {0, 0, 0, 0};
    bool fFullScreen = false;
    std::atomic<TSessionConfig::EColorDepth> fColorDepth{TSessionConfig::kColorDepth16Bit};
    std::atomic<bool> fNewBase{false};
    std::atomic<bool> fActive{false};
    TScraperClient* fScrapeClient = nullptr;
    QImage fSubmittedImage;
    QWidget* fWidget = nullptr;
    bool fCursorEnabled = true;
    long fInitializeValue = 0;

signals:
    void sigStartSending();
    void sigStopSending();
    void sigPauseSending();
    void sigResumeSending();
    void sigStartRecording();
    void sigStopRecording();
    void sigPauseRecording();
    void sigResumeRecording();
    void sigStartAppRefresh();
    void sigStopAppRefresh();
    void sigRecordCursor(QByteArray bytes);
    void sigRecordAppShare(QByteArray bytes, bool flag);
    void sigSnap(bool snap);

public slots:
    void onStartSending();
    void onPauseSending();
    void onResumeSending();
    void onStopSending();
    void onStartRecording();
    void onPauseRecording();
    void onResumeRecording();
    void onStopRecording();
    void onDesktopMode();
    void onRegionMode();
    void onApplicationMode();
    void onWidgetMode();
    void onMovingSizing();
    void onDoneMovingSizing();
    void onBaselineRequest(long);
    void onVoradavRequest(long fcid);
    void onStartSnapping(TAppShare::EShareMode m);
    void onQuitSnapping();
    void onSnapCursor();
    void onPVRRecordingStarted(TSessionUser user);

private slots:
    void onNetMonStatus(bool isConnected, ulong roundTripTime);
    void onWorkAreaResized(int);

private:
    void setMode(EShareMode mode, bool settingUp);
    void beginSending();
    void endSending(bool paused);

    mutable QMutex fGeometryLock;
    QRegion fGrabRegion;
    QRect fGrabRect;
    int fBaselineRequests = 0;
};
