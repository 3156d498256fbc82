#pragma once

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QSignalMapper>
#include <QString>

#include <QList>
#include <QMutex>

#include <atomic>

#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/BrevanData.h"

class QWidget;
class TScraperThread;
class TSessionVariable;
class TSettings;

// Zoom of a viewed share: automatic fit or a percentage.
enum EShareZoom { kZoomAuto = 1, kZoom50 = 50, kZoom75 = 75, kZoom100 = 100, kZoom150 = 150, kZoom200 = 200 };

// The one object that runs application and desktop sharing for the local
// participant: it owns every share of the process by id, knows the current
// one, drives the life cycle, ties the local user's share to a content item
// and opens the four sharing channels. Lives on the thread that makes it.
// The request protocol between peers is completed with the sharing
// requests, the variables, meta-actions, settings and menus with the sharing
// variables.
class TAppShareMgr : public TBrevanData, public VChannelNotification, public VSessionMgrVariableNotificationSink {
    Q_OBJECT

public:
    // Stores the new manager in fgAppShare; the destructor clears it.
    explicit TAppShareMgr(QObject* parent);
    ~TAppShareMgr() override;

    static TAppShareMgr* fgAppShare;
    static void Shutdown() {}

    static const QString kSharingId;
    static const QString kSharingStateVariable;
    static const QString kShareZoomAll;
    static const QString kSharingPendingRequest;

    // "Voradav[%1][%2]", each number at least eight characters, zero-padded
    // (a minus sign among them): the glimpse's name of a sharer and requester.
    static QString voradavId(long first, long second);

    // The registry.
    TAppShare* find(QString id) const { return share(id); }
    // The share a context names ("id,sharer,requester,full,mode"): the
    // registered one with that id, else a new one of the given kind; null for
    // fewer than five fields.
    TAppShare* fromContext(QString context, eAppShareType kind);
    // Logs the share mode the context carries.
    QString toContext(TAppShare* share);
    QString toContext(QString id);
    // Field 5 of a context; 0 when missing or not a number.
    int sneakPeekMode(QString context) const;
    void deleteAppShare(QString id);
    // A null or unknown share does nothing.
    void deleteAppShare(TAppShare* share);

    // The life cycle; remote: tell the peer as well.
    void Setup(bool remote);
    void Start(QString id, bool remote);
    void Start(bool remote) { Start(QString(), remote); }
    void startPendingShare();
    // The argument is not used.
    void Stop(bool);
    void Pause(bool remote);
    void Resume(bool remote);
    void Cancel(bool remote);
    void Cleanup(bool remote);

    // The current share's state; all false without one.
    bool running() const;
    bool paused() const;
    bool amISharing() const;
    bool hasUIControl() const;
    bool isSharingActive(int mode) const;
    bool amISharingEx() const { return fShareMode != 0; }
    // The share exists, runs and is not stealth-paused.
    bool running(QString id) const;

    // Called by the scraper's timer; nothing to do.
    void keepAlive() {}
    void terminateZombieShare() {}
    // Whether captures include transparent windows. Completed with the
    // manager's settings: so far never.
    bool transparentWindowShare() const { return false; }
    // From the settings of group "AppShare"; completed with the manager's
    // settings.
    TSessionConfig::EColorDepth colorDepth() const;
    bool fullScreenOption() const;
    // Hands the share's wish for a capture to the scraper.
    void scrapeNow(TAppShare* share, bool flag);
    // Completed with the sharing requests: so far the messages are recorded
    // (sentRequests()) and answered as sent.
    bool sendRequest(TStudioMsg& msg, TSessionScope scope);
    bool sendCommandEx(TShareMsg& msg, TSessionScope scope, unsigned int* bytes);
    struct TSentRequest {
        TStudioMsg msg;
        TSessionScope scope;
    };
    QList<TSentRequest> sentRequests() const;

    // The requests of the peers' protocol, completed with the sharing
    // requests: so far they send nothing.
    void setupRemoteShare() {}
    void startRemoteShare() {}
    void stopRemoteShare() {}
    void pauseRemoteShare() {}
    void resumeRemoteShare() {}
    void cleanupRemoteShare() { fRemoteSharerFCID = -1; }
    void cancelShareRequest(long) {}
    // Completed with the sharing variables: so far the flag is kept.
    void setUserShareUIEnabled(bool enabled) { fShareUIEnabled = enabled; }

    // The sharing channels' names and the numbers the server granted
    // (0xFF until then); the frame buffer tells its channels apart by them.
    static QString commandChannel();
    static QString requestChannel();
    static QString cursorChannel();
    std::atomic<quint8> fCommandChannel{0xFF};
    std::atomic<quint8> fRequestChannel{0xFF};
    std::atomic<quint8> fMouseChannel{0xFF};
    std::atomic<quint8> fRcChannel{0xFF};

    // The channel sink: on the transport thread or inside AddChannel, and on
    // the request channel's dispatcher thread.
    void OnChannelResponse(QString name, uchar channel, bool granted) override;
    void OnDataFromChannel(uchar channel, QByteArray data) override;
    // Completed with the sharing variables.
    void OnRegisteredVariableSet(TSessionVariable const&) override {}
    void OnRegisteredVariableRemoved(TSessionVariable const&) override {}

    TAppShare* share(const QString& id) const { return fShares.value(id); }
    int shareCount() const { return fShares.size(); }

    // Read directly by the share views: reads null once the share is gone.
    QPointer<TAppShare> fCurrentShare;
    QString fShareId;
    long fRequesterId = -1;
    long fSharerId = -1;
    int fShareMode = 0;
    long fRequesterFCID = -1;
    long fRemoteSharerFCID = -1;
    bool fStealthPaused = false;
    int fZoomAll = kZoomAuto;
    bool fShareUIEnabled = false;
    bool fShareSelectedEnabled = false;
    TSessionScope fStateScope = TSessionScope::Local;

signals:
    void sigShareUISetup(QString name);
    void sigShareUISetup(int mode);
    void sigShareUIStart(int mode);
    void sigShareUIStop(QString shareId);
    void sigShareUIPause(QString shareId);
    void sigShareUIResume(QString shareId);
    void sigShareUICleanup(int mode);
    void sigShareUIRemoteReq();
    void sigShareUIRemoteCancel();
    void sigAttendeeShare(int requesterId, QString shareId);
    void sigAttendeeStop();
    void sigVoradavRequest(int requesterId);
    void sigVoradavd(QString shareId, int participantId);
    void sigRequestData(QByteArray data);
    void sigAttendeeStart();
    void sigAttendeePause();
    void sigAttendeeResume();
    void sigRemoteShareStopped();
    void sigEnableRemoteControl(int id);
    void sigRemoteControl(bool on);

public slots:
    // No effect.
    void onFloorHolder(TSessionUser) {}
    void onUserLeft(TSessionUser user);
    void onUserChangeGroup(TSessionUser user, TSessionGroup, TSessionGroup);
    // Names and activates the local user's own sharing items.
    void onContentOpened(TContentItem item);
    // Completed with the sharing requests.
    void onRequestData(QByteArray) {}
    // Completed with the sharing variables.
    void onWorkAreaResized(int) {}

private:
    TAppShare* appShareFactory(eAppShareType type, QString id, int sharerId);
    // The participant kinds of every class in the current group.
    TSessionScope currentGroupScope(int flags = TSessionScope::kUserScopeAll) const;
    void requestChannels();
    void restoreSettings();

    TScraperThread* fScraper = nullptr;
    TSettings* fSettings = nullptr;
    QHash<QString, TAppShare*> fShares;
    QHash<TAppShare*, QString> fShareIds;
    QRegion fDesktopRegion;
    QRegion fAvailableRegion;
    bool fDesktopAllowed = false;
    bool fApplicationAllowed = false;
    bool fRegionAllowed = false;
    QList<QWidget*> fRequestMenus;
    bool fCommandOpened = false;
    bool fRequestOpened = false;
    bool fMouseOpened = false;
    bool fRcOpened = false;
    // The opened flags: responses come on the transport thread and inside
    // AddChannel on the caller's.
    QMutex fChannelLock;
    QMutex fSendMutex;
    QSignalMapper fUserMapper;
    mutable QMutex fSentLock;
    QList<TSentRequest> fSentRequests;
};
