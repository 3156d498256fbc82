#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QRecursiveMutex>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>

#include "meshtide/bvStudio/StaleArea.h"

class TAppShare;
class TScraperClient;

// What the scraper hands a share: the changed area in buffer coordinates,
// the share's bounds and the client whose current buffer holds the frame.
struct TScraperReport {
    QRegion fRegion;
    QRect fRect;
    bool fEmpty = true;
    bool fResized = false;
    TScraperClient* fClient = nullptr;

    int numScreens() const;
    // A copy of the frame just captured; the arguments are not used.
    QImage screen(int, const QRect&) const;
    QImage screen(const QRect&) const;
};

// One share's view of the screen: a double buffer of its bounds, the last
// reported frame kept for the diff, and the time of its last report.
class TScraperClient {
public:
    explicit TScraperClient(TAppShare* share);

    // Prepares the buffers for a cycle; out gets the share's screen region.
    // Answers whether the share wants frames.
    bool scrapeRequest(QRegion& out, QRegion);
    // The same for a frame the share supplies itself.
    QRegion scrapeRequest(QRegion);
    void distribute(QImage& image, QRect& part, const QRect& source);
    void clearRegion(QRegion region);
    QRegion diff();
    bool checkDoCallback(unsigned tick);
    bool report(unsigned tick);
    void reset();
    void clearBuffersUsed();
    unsigned rate();
    QRegion scrapeRegion(bool grab);
    QRegion screenRegion();

    const QImage& currentBuffer() const { return fBuffers[fCurrent]; }

    TAppShare* fShare;
    int fCurrent = 0;
    QImage fBuffers[2];
    bool fBufferUsed[2] = {false, false};
    bool fResized = false;
    quint32 fLastTick = 0;
    quint32 fDelay = 0;
    QRect fBounds;
    QRegion fScreenRegion;
    QRect fFieldRect;
    qint32 fBlockSize[2] = {200, 200};

private:
    friend class TScraperThread;

    void prepare(const QRegion& outside);
    // The screen changed in the area (desktop coordinates); without an
    // area, anywhere.
    void noteChanged(const QRegion& area);
    void noteAllChanged();
    // The part of the share's screen region (desktop coordinates) that the
    // current buffer may no longer show.
    QRegion staleScreenRegion() const;

    // Per buffer, what it may no longer show of the screen: what changed
    // since it was last painted there.
    TStaleArea fStale[2];
    // Where the buffers may differ: what the last report found changed and
    // what was painted into the current buffer since.
    TStaleArea fDiffering;
    QRect fPreparedBounds;
    QRegion fPreparedScreenRegion;
};

// The one thread that captures the screen for every outgoing share: each
// cycle captures the area the ready shares cover once, paints it into every
// share's client and reports what changed to the shares whose report is due.
// Cycles follow a timer at the fastest share's rate, wake-ups, and a timer
// at the moment the soonest report falls due.
class TScraperThread : public QThread {
    Q_OBJECT

public:
    // Seam: cycleTimer paces the cycles (one is made when none is given);
    // the thread takes it over.
    explicit TScraperThread(QObject* parent, QTimer* cycleTimer = nullptr);
    ~TScraperThread() override;

    static TScraperThread* sScraperThread;

    void addClient(TAppShare* share);
    void removeClient(TAppShare* share);
    void scrapeNow(TAppShare* share, bool);
    void scrapeNow(QRegion& region, bool replace);
    void updateAsyncRegion(const QRegion& region);
    bool isActive();
    void stealthPause() { fStealth = true; }
    void stealthResume() { fStealth = false; }
    bool stealthPaused() const { return fStealth; }
    void resetClient(QString id);
    void baselineClient(TAppShare* share);
    void resumeClient(TAppShare* share);
    void pauseClient(TAppShare* share);
    QImage scrapeScreenRect(const QRect& rect);

    // Whether the share is a client (for tests and the manager's checks).
    bool hasClient(TAppShare* share);

    int numScreens();

public slots:
    void onTimer();

protected:
    void run() override;

private:
    void setTimerFrequency(bool);
    void calculateScrapeField();
    bool calculateScrapeRegion();
    int setupClients();
    void scrape();
    void scrapeRect(const QRect& rect);
    void distribute(QImage& image, const QRect& r, const QRect& rect);
    void reportToClients();
    // Tells every client what the screen changed since the last cycle.
    void noteScreenChanges();
    // Whether a report is due for any client at the cycle's tick: a cycle
    // with none captures nothing.
    bool anyReportDue();
    // Wakes the thread when the soonest running client's report falls due,
    // so that a wake-up just before it does not cost a whole period.
    void wakeWhenDue();
    // Under fWaitMutex; a wake-up during a cycle is kept for the next one.
    void wake();
    void readScreenRects();
    TScraperClient* client(TAppShare* share);

    QList<QRect> fScreenRects;
    QMutex fWaitMutex;
    QWaitCondition fWakeCondition;
    bool fQuit = false;
    bool fWakePending = false;
    std::atomic<bool> fStealth{false};
    quint32 fTick = 0;
    QTimer* fTimer;
    QTimer fDueTimer;
    QRecursiveMutex fClientsMutex;
    QHash<QString, TScraperClient*> fClients;
    QRegion fScrapeRegion;
    QRegion fAsyncRegion;
};
