#pragma once

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QString>

#include <atomic>
#include <optional>

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/BrevanData.h"

class TRemoteControlClient;
class TRemoteControlEvent;
class TRemoteControlServer;

// The remote-control coordinator of the process. From the variables of the
// local user's current group and the floor it decides whether the local user
// is the controllee (the sharer) or the controller, sends remote-control
// events on the "RemoteControl" channel to the other party, mirrors the
// clipboard between the two while the sharer allows it, and makes the controllee's client and the
// controller's servers. Lives on the main thread; its channel sinks run on
// the channel's dispatcher thread and only parse, set flags and emit.
class TRemoteControlData : public TBrevanData,
                           public VSessionMgrVariableNotificationSink,
                           public VChannelNotification {
    Q_OBJECT

public:
    enum ERemoteControlDest { kRCDest_Controller = 0, kRCDest_Controllee = 1, kRCDest_Other = 2 };
    enum ESpecialInterceptKeys { kRCKey_CopyShare = 0 };

    static TRemoteControlData* fDataSingleton;
    static const QString kRemoteControlChannel;
    static const QString kRemoteControlController;
    static const QString kRemoteControlControllee;
    // The sharer's choice of clipboard sharing, "1" while on, for the
    // controller's side.
    static const QString kRemoteControlClipboard;
    // A viewer's ask for control of the running share: its floor-control
    // id, until the sharer answers or the viewer withdraws it.
    static const QString kRemoteControlRequest;

    explicit TRemoteControlData(QObject* parent);
    // Leaves the client and the servers alone.
    ~TRemoteControlData() override;

    // -1 when the variable does not exist.
    int controllerId() const;
    int controlleeId() const;
    bool amIController() const;
    bool amIControllee() const;
    bool amIControlling() const;
    bool remoteMachineActive() const { return fRemoteMachineActive; }
    bool isShareActive() const;
    // The sharer's id from "SharingState", -1 when it does not exist.
    int sharerId() const;
    // Kept for the embedding client; changes nothing here.
    void setController(bool) {}

    // False without a positive target, for an unknown destination, while
    // paused or when the session cannot send.
    bool send(const TRemoteControlEvent& event, ERemoteControlDest dest);
    void setControlActive(QString id, bool active);

    // The controller's pointer; each does nothing unless the coordinator is
    // registered as controller while a share runs.
    static void mouseMoveEvent(QString id, QPoint position);
    static void mouseDownEvent(QString id, Qt::MouseButton button);
    static void mouseUpEvent(QString id, Qt::MouseButton button);
    static void mouseDoubleClickEvent(QString id, Qt::MouseButton button);

    // The viewer asks the sharer for control, or withdraws the ask; the
    // sharer's answer (the floor, or the ask removed) ends it.
    void requestControl();
    void endControlRequest();
    // The participant asking, -1 when nobody asks.
    int controlRequesterId() const;

    bool registerAsController();
    bool unregisterAsController();
    // -1 leaves the role.
    void registerAsControllee(int floorControlId);
    void disableOtherControl();

    // A client held before is deleted first.
    TRemoteControlClient* createClient(QString id);
    void destroyClient();
    TRemoteControlServer* createServer(QString id);
    void destroyServer(QString id);
    // Answers false in every case.
    bool activate(QString id);
    void deactivate(QString id);
    TRemoteControlClient* client() const { return fClient; }
    TRemoteControlServer* server() const { return fServer; }
    bool paused() const { return fPaused; }
    uchar channelNumber() const { return fChannelNumber; }
    // Whether the local user is controllee and the sender is the controller
    // the variables name, holding the floor of the current group. Safe on
    // the channel's dispatcher thread.
    bool grantsControlTo(quint32 sender) const;

    // Act on the process's coordinator; nothing without one.
    static void begin();
    static void end();
    static void pause();
    static void resume();

    // The clipboard is private unless the sharer chooses otherwise: while
    // the choice is off no local change is sent and no received one is
    // applied, on either side. The sharer's choice lasts until its share
    // ends; the controller follows the sharer's.
    void setClipboardSharing(bool on);
    bool clipboardSharing() const;
    void syncClipboardText(QString text);
    void syncClipboardImage(QImage image);
    // Key 0 copies the viewed share's picture on its release and answers
    // false; every other key answers true.
    static bool specialInterceptKey(ESpecialInterceptKeys key, bool down);

    void OnChannelResponse(QString name, uchar channel, bool granted) override;
    // Without the sender nothing here can be accepted: these drop the event.
    void OnDataFromChannel(uchar channel, QString name, QString text) override;
    void OnDataFromChannel(uchar channel, QString name, QByteArray data) override;
    void OnDataFromChannel(quint32 sender, uchar channel, QString name, QString text) override;
    void OnDataFromChannel(quint32 sender, uchar channel, QString name, QByteArray data) override;
    void OnRegisteredVariableSet(TSessionVariable const& var) override;
    void OnRegisteredVariableRemoved(TSessionVariable const& var) override;

signals:
    void controlChange(int, int);
    void mouseMoveEvent(int, int);
    void keyboardEvent();
    void mouseMoved(QPoint);
    void mouseDown(Qt::MouseButton, QPoint);
    void mouseUp(Qt::MouseButton, QPoint);
    void controllee(bool isMe, bool registered);
    void controller(bool isMe, bool registered);
    void control(bool active);
    void changeClipboardText(QString text);
    void changeClipboardImage(QImage image);
    void clipboardSharingChanged(bool on);
    // Someone asks for control of the local user's share (requester > 0),
    // or nobody asks any more (-1).
    void controlRequestChanged(int requester);

private slots:
    void onFloorHolder(TSessionUser user);
    void onUserChangeGroup(TSessionUser user, TSessionGroup newGroup, TSessionGroup oldGroup);
    void onClipboardDataChanged();
    void onSetClipboardText(QString text);
    void onSetClipboardImage(QImage image);

private:
    int idOf(const QString& variable) const;
    int ownId() const;
    int currentGroupId() const;
    // None where the server moved us to a group no scope can name.
    std::optional<TSessionScope> currentGroupScope(const char* operation) const;
    bool inCurrentGroup(const TSessionVariable& var) const;
    int targetOf(ERemoteControlDest dest) const;
    // The other party of the local role, from the three ids.
    static int otherParty(int controller, int controllee, int own);
    // Keeps the ids the channel sinks judge senders by. A delivery holds the
    // transport's channel lock, under which the session manager's own lock
    // may not be taken, so the sinks cannot read the variables themselves.
    void refreshParties();
    bool holdsRole() const { return fIsControllee || fIsController; }
    // Tells the controller the sharer's clipboard choice.
    void publishClipboardChoice();
    bool floorHolderMayControl() const;
    QString currentShareId() const;
    // A received event of a type this coordinator handles, from a sender it
    // accepts it from.
    bool acceptedFrom(quint32 sender, const TRemoteControlEvent& event) const;
    // Sent to the controllee only while registered as controller with a
    // share running.
    static void sendAsController(const TRemoteControlEvent& event);
    static void sendPointerEvent(const QString& id, int type, Qt::MouseButton button);

    // Written on the transport's threads, read on the dispatcher's and the
    // main thread.
    std::atomic<uchar> fChannelNumber{255};
    std::atomic<bool> fIsControllee{false};
    std::atomic<bool> fIsController{false};
    QString fSharingId;
    std::atomic<bool> fPaused{false};
    std::atomic<bool> fIgnoreClipboardChange{false};
    // The local user's choice as sharer, and the sharer's as last seen.
    std::atomic<bool> fClipboardChosen{false};
    std::atomic<bool> fSeenClipboardShared{false};
    std::atomic<bool> fRemoteMachineActive{false};
    std::atomic<int> fSeenController{-1};
    std::atomic<int> fSeenControllee{-1};
    std::atomic<int> fSeenOwnId{0};
    std::atomic<long> fSeenFloorHolder{0};
    QMap<QString, TRemoteControlServer*> fServers;
    TRemoteControlServer* fServer = nullptr;
    QString fClientId;
    TRemoteControlClient* fClient = nullptr;
};
