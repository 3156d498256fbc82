#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QSignalMapper>
#include <QString>

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>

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

class QMenu;
class QWidget;
class TRemoteEventMsg;
class TSmartMenu;
class TScraperThread;
class VScreen;
class TSessionVariable;
class TSettings;

// Zoom of a viewed share: automatic fit or a percentage.
enum EShareZoom { kZoomAuto = 1, kZoom50 = 50, kZoom75 = 75, kZoom100 = 100, kZoom150 = 150, kZoom200 = 200 };

// The one object that runs application and desktop sharing for the local
// participant: it owns every share of the process by id, knows the current
// one, drives the life cycle, ties the local user's share to a content item,
// opens the four sharing channels and speaks the request protocol between
// participants (appsharemgr_Requests.cpp); its variables, meta-actions,
// settings and menus are in appsharemgr_settings.cpp. Lives on the thread
// that makes it.
//
// Requests arrive on the shared dispatcher and are handled on the manager's
// thread. A peer's request never starts capturing on its own word: a remote
// start needs the local user's choice of a share kind, a glimpse the local
// user's acceptance of that requester.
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
    // From the settings of group "AppShare", each through a settings object
    // of its own: the scraper and the shares ask on their threads.
    bool transparentWindowShare() const;
    TSessionConfig::EColorDepth colorDepth() const;
    bool fullScreenOption() const;
    // Whether the floor holder may control a share ("AllowFloorHolderToControl").
    bool floorholderControlOption() const;
    // Hands the share's wish for a capture to the scraper.
    void scrapeNow(TAppShare* share, bool flag);
    // Sending on the channels. sendCommandEx is called from the scraper
    // thread and sends one frame at a time, whole; the others take no lock
    // of the manager.
    bool sendRequest(TStudioMsg& msg, TSessionScope scope);
    bool sendCommandEx(TShareMsg& msg, TSessionScope scope, unsigned int* bytes);
    bool sendCursor(TRemoteEventMsg* msg, TSessionScope scope);


    // Asking a participant to share and answering; target and requester
    // are floor-control ids.
    void requestShare(long target);
    void answerShareRequest(long requester, int mode);
    void cancelShareRequest(long target);
    void requestAttendeeShare(TSessionScope requester, TSessionScope sharer);
    // Controlling a remote share.
    void setupRemoteShare();
    void startRemoteShare();
    void stopRemoteShare();
    void pauseRemoteShare();
    void resumeRemoteShare();
    void cleanupRemoteShare();
    // Glimpses: a short look at another participant's screen.
    void voradav(long participant);
    void requestVoradav(long participant);
    void answerVoradavRequest(long requester, bool accepted);
    void reglimpse(long participant);
    TAppShare* voradavShare(long first, long second);
    void voradavInitiated(long participant, TAppShare* share);
    bool isVoradavActive(long participant, TContentItem& item);
    // True: every share; false: the current one. False when nothing changes.
    bool stealthPause(bool all);
    bool stealthResume(bool all);

    // The share UI: the share-kind actions, 103 and the request menus, as
    // far as the session's options let the local user share.
    void setUserShareUIEnabled(bool enabled);
    // How often the share UI was turned off (the sending tests ask).
    int shareUIDisabledCalls() const { return fShareUIDisabledCalls; }
    void setRequestMenuEnabled(bool enabled);
    // Widgets enabled and disabled with the share-request menu.
    void addRequestMenu(QWidget* widget) { fRequestMenus.append(widget); }
    void populateUserShareRequestMenu(QMenu* menu);
    // Builds nothing: null.
    QWidget* createSharingMenu(QWidget*, TSmartMenu*) { return nullptr; }
    static bool share_request_menu_callback(TSessionUser* first, TSessionUser* second);
    // "SharingState" exists in the scope with a value other than -1.
    bool isSharingActive(TSessionScope scope) const;
    void onSyncedShare(TAppShare::EShareMode mode);
    // 1 desktop, 2 application, 3 region; other values do nothing.
    void onShare(int mode);

    // The zoom-all factor: kept, shown by its action and set in the session.
    void setZoomAll(EShareZoom zoom);
    static void setZoomAllChecked(EShareZoom zoom, bool checked);
    static int mapZoomFactorToMetaAction(int zoom, bool all);
    static int mapZoomFactorToIndex(int zoom);
    static int mapMetaActionToZoomFactor(int action);
    static int mapSpeedMetaActionToBandwidth(int action);
    static int mapBandwidthToSpeedMetaAction(int bandwidth);

    bool stopShareOnRestore() const;
    bool throttlingAllowed() const;
    // A screen index beyond the screens becomes 0; stored and checked.
    void setShareScreen(int index);
    void setMetaActionDisplay();
    QRegion desktopRegion();
    QRegion availableDesktopRegion();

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
    using VChannelNotification::OnDataFromChannel;
    // "SharingState", "SharingZoomAll" and "SharingPending".
    void OnRegisteredVariableSet(TSessionVariable const& var) override;
    void OnRegisteredVariableRemoved(TSessionVariable const& var) override;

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
    void onRequestData(QByteArray data);
    void onUserRequest(int userId) { requestShare(userId); }
    // The menu that sent the signal.
    void onUserRequestMenu();
    // The argument is not used.
    void onWorkAreaResized(int);
    // A share-kind action (186 desktop, 187 application, 188 region) chosen:
    // the mode is announced as "SharingState" with the own id.
    void onSyncedShareStart(int action);
    void onDefaultShare();
    void onDesktopShare();
    void onApplicationShare();
    void onRegionShare();
    void onMonitor(int action);
    void onDepth(int action);
    void onSpeed(int action);
    void onFullScreenOption();
    void onTransparentWindow();
    void onStopShareForRestore();

private:
    TAppShare* appShareFactory(eAppShareType type, QString id, int sharerId);
    // The participant kinds of every class in the current group.
    TSessionScope currentGroupScope(int flags = TSessionScope::kUserScopeAll) const;
    void requestChannels();
    // The share actions as the session's options allow, and their slots.
    void connectMetaActions();
    void restoreSettings();
    // "CanLaunchAppShare" holds the user's role, or any role while the local
    // user has the floor.
    bool maySharePerOptions() const;
    void announceShareMode();
    // The local user's choice of a share kind, which a remote start needs.
    void chooseShareMode(int mode);
    void forgetShareChoice() { fShareChosen = false; }
    // Sends a request of that kind to the scope; the sender is the own id.
    bool sendKind(int kind, const TSessionScope& scope, const QString& shareId = QString(), long subject = 0,
                  qint32 value = 0);
    // One other participant for a positive id, else everybody else in the
    // current group.
    TSessionScope otherParticipantOrGroup(long id) const;
    // The peer of stop, pause and resume.
    long remoteControlPeer() const;
    // The glimpse decisions: kinds 4 and 20 act only for a glimpse of the
    // own screen to an accepted requester, asked by that requester.
    bool glimpseAllowed(const QString& shareId, long sender) const;
    void handleRemoteStart(const TStudioMsg& msg);

    TScraperThread* fScraper = nullptr;
    // The capture the manager made, when there was none; owned.
    VScreen* fCapture = nullptr;
    TSettings* fSettings = nullptr;
    QHash<QString, TAppShare*> fShares;
    QHash<TAppShare*, QString> fShareIds;
    // Unregistered shares whose deferred deletion has not run yet.
    QList<QPointer<TAppShare>> fSharesBeingDeleted;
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
    // The local user chose a share kind (or answered a request with one)
    // since the last Cancel, Cleanup or Stop.
    bool fShareChosen = false;
    QSet<long> fAcceptedGlimpseRequesters;
    int fShareUIDisabledCalls = 0;
};
