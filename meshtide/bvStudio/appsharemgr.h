#pragma once

#include <QByteArray>
#include <QHash>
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
#include "meshtide/bvutils/BrevanData.h"

class TRemoteEventMsg;

// Zoom of a viewed share: automatic fit or a percentage.
enum EShareZoom { kZoomAuto = 1, kZoom50 = 50, kZoom75 = 75, kZoom100 = 100, kZoom150 = 150, kZoom200 = 200 };

// The one object that runs application and desktop sharing for the local
// participant. Completed with the sharing manager; so far its registry of
// shares, the current share, the calls the share views make, and the
// channels and requests between participants (appsharemgr_Requests.cpp).
//
// Requests arrive on the shared dispatcher and are handled on the manager's
// thread. A peer's request never starts capturing on its own word: a remote
// start needs the local user's choice of a share kind, a glimpse the local
// user's acceptance of that requester.
class TAppShareMgr : public TBrevanData, public VChannelNotification {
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
    // The life cycle; the argument tells the peer too. Completed with the
    // sharing manager: so far the names, ids and signals, Start making and
    // starting the outgoing share in the pending mode.
    void Setup(bool remote);
    void Start(QString shareId, bool remote);
    void Start(bool remote) { Start(QString(), remote); }
    // Stops the current share; without one runs Cleanup. The argument is not used.
    void Stop(bool);
    void Pause(bool remote);
    void Resume(bool remote);
    void Cancel(bool remote);
    void Cleanup(bool);
    // Removes the share from the registry and deletes it; a null or unknown
    // share does nothing.
    void deleteAppShare(TAppShare* share);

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
    // Whether the floor holder may control a share ("AllowFloorHolderToControl").
    // Completed with the manager's settings: so far read from group "AppShare".
    bool floorholderControlOption() const;
    // Hands the share's wish for a capture to the scraper.
    void scrapeNow(TAppShare* share, bool flag);
    // Sending on the channels. sendCommandEx is called from the scraper
    // thread and sends one frame at a time, whole; the others take no lock
    // of the manager. Every request handed to sendRequest is also kept
    // (sentRequests()).
    bool sendRequest(TStudioMsg& msg, TSessionScope scope);
    bool sendCommandEx(TShareMsg& msg, TSessionScope scope, unsigned int* bytes);
    bool sendCursor(TRemoteEventMsg* msg, TSessionScope scope);
    struct TSentRequest {
        TStudioMsg msg;
        TSessionScope scope;
    };
    QList<TSentRequest> sentRequests() const;

    void OnChannelResponse(QString name, uchar channel, bool granted) override;
    void OnDataFromChannel(uchar channel, QByteArray data) override;
    using VChannelNotification::OnDataFromChannel;

    // Asking a participant to share and answering; target and requester
    // are floor-control ids.
    void requestShare(long target);
    void onUserRequest(int target) { requestShare(target); }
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
    // Completed with the sharing variables: so far the calls are counted.
    void setUserShareUIEnabled(bool enabled);
    int shareUIDisabledCalls() const { return fShareUIDisabledCalls; }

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

    long fRequesterId = -1;
    long fSharerId = -1;
    int fShareMode = 0;
    long fRequesterFCID = -1;
    long fRemoteSharerFCID = -1;
    bool fStealthPaused = false;

public slots:
    void onRequestData(QByteArray data);
    // The share kinds the user chooses: by the actions 186 to 189 (an
    // action id), or through the host. Completed with the sharing
    // variables: so far the choice is recorded, not announced.
    void onSyncedShareStart(int actionId);
    void onSyncedShare(int mode) { chooseShareMode(mode); }
    void onDefaultShare();
    void onDesktopShare() { chooseAndShow(TAppShare::kModeDesktop); }
    void onApplicationShare() { chooseAndShow(TAppShare::kModeApplication); }
    void onRegionShare() { chooseAndShow(TAppShare::kModeRegion); }
    void onUserLeft(TSessionUser user);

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
    void sigAttendeeShare(int requester, QString shareId);
    void sigAttendeeStop();
    void sigVoradavRequest(int requester);
    void sigVoradavd(QString shareId, int participant);
    void sigRequestData(QByteArray data);

private:
    TAppShare* appShareFactory(eAppShareType type, QString id, int sharerId);
    void openChannels();
    // The id of the content item whose context names the glimpse's two
    // participants ("%1:%2"); empty when none.
    static QString glimpseContentId(const QString& glimpseId);
    // Sends a request of that kind to the scope; the sender is the own id.
    bool sendKind(int kind, const TSessionScope& scope, const QString& shareId = QString(), long subject = 0,
                  qint32 value = 0);
    // One participant for a positive id, else the current group.
    TSessionScope participantOrGroup(long id) const;
    TSessionScope currentGroup(int flags) const;
    // The peer of stop, pause and resume.
    long remoteControlPeer() const;
    void chooseShareMode(int mode);
    void chooseAndShow(int mode);
    void connectShareActions();
    void forgetShareChoice();
    // The glimpse decisions: kinds 4 and 20 act only for a glimpse of the
    // own screen to an accepted requester, asked by that requester.
    bool glimpseAllowed(const QString& shareId, long sender) const;
    void handleRemoteStart(const TStudioMsg& msg);

    QHash<QString, TAppShare*> fShares;
    QHash<TAppShare*, QString> fShareIds;
    QString fShareId;
    mutable QMutex fSentLock;
    QList<TSentRequest> fSentRequests;
    QMutex fSendMutex;
    bool fOpened[4] = {false, false, false, false};
    // The local user chose a share kind (or answered a request with one)
    // since the last Cancel, Cleanup or Stop.
    bool fShareChosen = false;
    QSet<long> fAcceptedGlimpseRequesters;
    int fShareUIDisabledCalls = 0;
};
