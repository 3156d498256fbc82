#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <QList>
#include <QMutex>

#include <atomic>

#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvutils/BrevanData.h"

// Zoom of a viewed share: automatic fit or a percentage.
enum EShareZoom { kZoomAuto = 1, kZoom50 = 50, kZoom75 = 75, kZoom100 = 100, kZoom150 = 150, kZoom200 = 200 };

// The one object that runs application and desktop sharing for the local
// participant. Completed with the sharing manager; so far its registry of
// shares, the current share and the calls the share views make.
class TAppShareMgr : public TBrevanData {
    Q_OBJECT

public:
    // Stores the new manager in fgAppShare; the destructor clears it.
    explicit TAppShareMgr(QObject* parent);
    ~TAppShareMgr() override;

    static TAppShareMgr* fgAppShare;

    // The names of the sharing channels.
    static QString commandChannel();
    static QString requestChannel();
    static QString cursorChannel();

    // "Voradav[%1][%2]", each number at least eight characters, zero-padded
    // (a minus sign among them): the glimpse's name of a sharer and requester.
    static QString voradavId(long first, long second);

    // The share a context names ("id,sharer,requester,full,mode"): the
    // registered one with that id, else a new one of the given kind.
    TAppShare* fromContext(QString context, eAppShareType kind);
    // Stops the current share; without one runs Cleanup. The argument is not used.
    void Stop(bool);
    void Cleanup(bool);
    // Removes the share from the registry and deletes it; a null or unknown
    // share does nothing.
    void deleteAppShare(TAppShare* share);

    // Called by the scraper's timer; nothing to do.
    void keepAlive() {}
    // Whether captures include transparent windows. Completed with the
    // manager's settings: so far never.
    bool transparentWindowShare() const { return false; }
    // From the settings of group "AppShare"; completed with the manager's
    // settings.
    TSessionConfig::EColorDepth colorDepth() const;
    bool fullScreenOption() const;
    // Whether the floor holder may control a share ("AllowFloorHolderToControl").
    // Completed with the manager's settings: so far read from group "AppShare".
    bool floorholderControlOption() const;
    // Hands the share's wish for a capture to the scraper.
    void scrapeNow(TAppShare* share, bool flag);
    // Completed with the sharing channels: so far the messages are recorded
    // (sendRequests(), sentCommands()) and answered as sent.
    bool sendRequest(TStudioMsg& msg, TSessionScope scope);
    bool sendCommandEx(TShareMsg& msg, TSessionScope scope, unsigned int* bytes);
    struct TSentRequest {
        TStudioMsg msg;
        TSessionScope scope;
    };
    QList<TSentRequest> sentRequests() const;

    TAppShare* share(const QString& id) const { return fShares.value(id); }
    // The registered share of that id, or null.
    TAppShare* find(QString id) const { return share(id); }
    int shareCount() const { return fShares.size(); }

    // Read directly by the share views: reads null once the share is gone.
    QPointer<TAppShare> fCurrentShare;

    // The numbers the server granted the channels, 0xFF until then; the
    // frame buffers tell their channels' data apart by them. Completed with
    // the sharing channels.
    std::atomic<quint8> fCommandChannel{0xFF};
    std::atomic<quint8> fRequestChannel{0xFF};
    std::atomic<quint8> fMouseChannel{0xFF};
    std::atomic<quint8> fRcChannel{0xFF};

signals:
    void sigShareUIStop(QString shareId);

private:
    TAppShare* appShareFactory(eAppShareType type, QString id, int sharerId);

    QHash<QString, TAppShare*> fShares;
    QHash<TAppShare*, QString> fShareIds;
    QString fShareId;
    mutable QMutex fSentLock;
    QList<TSentRequest> fSentRequests;
};
