#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"

class TAppShareMgr;
class TRemoteControlData;

namespace MeshtideService {

// The user's own desktop share in the joined room, through the process's
// sharing manager (the room's, or one made with the share) and a
// remote-control coordinator made with the share, so that their channels
// open in the joined session: started, paused,
// resumed and stopped; control passed to a participant with the floor and
// taken back, its input injected on this desktop only while granted; the
// clipboard private unless the user shares it. The others see the share as
// the room's share content.
class RoomShare : public QObject {
    Q_OBJECT
public:
    // What the share shows: a screen (all of them at -1), or the area of an
    // application's windows on the desktop.
    struct Target {
        enum Kind { Desktop, Application };
        Kind kind = Desktop;
        int screen = -1;
        QRect area;
        // The application's windows, shared as themselves where covered.
        QList<quint32> windows;
        // Where the application's windows are now: while the share runs it
        // follows them, at the session's application refresh. None keeps
        // the area.
        std::function<QRect()> currentArea;
    };

    explicit RoomShare(QObject* parent = nullptr);
    ~RoomShare() override;

    // Whether a share can start: a room is joined and the sharing
    // manager's channels are open.
    bool ready();
    // Announces the share to the room, which starts it once the
    // announcement comes back; false when not ready. A share that cannot
    // start (another participant shares, or the room never answers) ends
    // with startFailed.
    bool startDesktop() { return start(Target()); }
    // The same for any target; a running or paused share turns to the
    // target and runs.
    bool start(const Target& target);
    void pause();
    void resume();
    // Ends the share, or the start still waiting for the room; either way
    // the announcement goes, so a later share can start.
    void stop();
    // A start waits for the room's answer.
    bool isStarting() const { return m_StartPending; }
    // The own share exists, running or paused.
    bool isSharing() const;
    bool isPaused() const;

    // Control for that participant of the room (the floor), or back for the
    // user; false when nobody of that id is in the room.
    bool giveControl(long participant);
    bool takeControlBack();
    // Whether that participant's input reaches this desktop now.
    bool grantsControlTo(long participant) const;
    // The participant other than the user holding the floor of the running
    // share, 0 when control stays with the user.
    long controlHolder() const;
    // The display name of a participant of the room; empty when unknown.
    static QString participantName(long participant);
    // The participant asking for control of the share, 0 when nobody asks;
    // the answer gives control or refuses, and ends the ask either way.
    long controlRequester() const;
    void answerControlRequest(bool allow);
    void setClipboardSharing(bool on);
    bool clipboardSharing() const;

    // Another participant's share viewed: the user asks its sharer for
    // control; while granted, the pointer positions (on the sharer's
    // desktop) and buttons given reach it, and so do the keys the
    // program's windows receive.
    void requestControl();
    bool controlsViewedShare() const;
    void movePointer(const QPoint& desktop);
    void pressButton(Qt::MouseButton button, bool down);

signals:
    // The own share started, paused, resumed or ended.
    void sharingChanged();
    // Control of the own share asked for, given or taken back; of a viewed
    // share gained or lost.
    void controlChanged();
    void clipboardSharingChanged(bool on);
    // The start asked for did not happen, for the reason given.
    void startFailed(const QString& reason);
    // The sharer of the viewed share refused the user's ask for control.
    void controlRefused(const QString& sharer);

private:
    // Hears the end of the user's ask for control: given or refused.
    class RequestWatch : public VSessionMgrVariableNotificationSink {
    public:
        explicit RequestWatch(RoomShare& share) : m_Share(share) {}
        void OnRegisteredVariableSet(TSessionVariable const&) override {}
        void OnRegisteredVariableRemoved(TSessionVariable const&) override { m_Share.onRequestEnded(); }

    private:
        RoomShare& m_Share;
    };
    void onRequestEnded();
    void failStart(const QString& reason);
    // The participant holding the floor of the room, 0 when none.
    static long floorHolder();
    // Another participant's share announced in the room, 0 when none.
    long otherSharer() const;
    void applyTarget();
    void followApplication();
    void onControllee(bool isMe, bool registered);
    void onController(bool isMe, bool registered);
    void onShareSetUp();

    // The process's sharing manager (the room's), or the own one made
    // when none was there.
    QPointer<TAppShareMgr> m_Shares;
    std::unique_ptr<TAppShareMgr> m_OwnShares;
    // The process's coordinator, or the own one made when none was there.
    QPointer<TRemoteControlData> m_Control;
    std::unique_ptr<TRemoteControlData> m_OwnControl;
    // The viewed share the user controls; empty otherwise.
    QString m_ControlledShare;
    long m_Requester = 0;
    // The user asked for control of the viewed share, unanswered yet.
    bool m_Asked = false;
    RequestWatch m_RequestWatch{*this};
    bool m_Watching = false;
    bool m_StartPending = false;
    Target m_Target;
    QTimer m_Follow;
    QTimer m_StartWait;
};

}  // namespace MeshtideService
