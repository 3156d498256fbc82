#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/meshtide_service/room_address.h"

class TAppShareMgr;
class TContentItem;
class TSessionMgr;
class TSessionUser;

namespace MeshtideService {

// One collaboration room joined through the process's session manager:
// described from the account, the servers found, logged in and joined; the
// room's participants followed until it is left or lost. One at a time: the
// program's views read the same process-wide manager.
class RoomSession : public QObject {
    Q_OBJECT
public:
    enum State { Idle, Finding, LoggingIn, Joining, Joined, Leaving, Left, Failed, Lost };
    Q_ENUM(State)
    // What a failed join ran into.
    enum Failure { NoFailure, LoginRefused, Unreachable };

    struct Account {
        RoomAddress room;
        QString user;      // the name the conference server knows
        QString password;  // kept in memory only
        QString fullName;  // the name the others see
        bool owner = false;  // the user's own room: the user leads it
    };
    struct Participant {
        long id = 0;
        QString name;
        bool self = false;
        bool floorHolder = false;
        bool leader = false;  // leads the room: its owner
        bool operator==(const Participant& other) const {
            return id == other.id && name == other.name && self == other.self && floorHolder == other.floorHolder &&
                   leader == other.leader;
        }
    };

    explicit RoomSession(const Account& account, QObject* parent = nullptr);
    ~RoomSession() override;

    // Starts the join; false (and failed()) when another room runs or the
    // account cannot be described.
    bool join();
    // Leaves a joined room; a room still joining is given up.
    void leave();

    State state() const { return m_State; }
    const Account& account() const { return m_Account; }
    // The room's participants, the user among them, in the order they came.
    QList<Participant> participants() const { return m_Participants; }
    // Why the last join or the session failed; empty otherwise.
    QString error() const { return m_Error; }
    Failure failure() const { return m_Failure; }
    // The process's manager, made on first use.
    static TSessionMgr* manager();
    // Stops and deletes the process's manager, its transport thread with it,
    // once no room holds it (at sign-out; a running thread must not outlive
    // the application).
    static void releaseManager();

signals:
    void stateChanged(MeshtideService::RoomSession::State state);
    void participantsChanged();
    void failed(const QString& reason);
    // Another participant's application or desktop share opened in the
    // room, or closed; the process's sharing manager gives its picture.
    void shareOpened(const TContentItem& item);
    void shareClosed(const TContentItem& item);

private:
    void setState(State state);
    void fail(const QString& reason, Failure failure = Unreachable);
    void connectManager();
    void disconnectManager();
    void refreshParticipants();
    // The manager's alert sounds, by its event numbers.
    enum Sound { JoinedSound = 0, LeftSound = 1 };
    void alert(const TSessionUser& user, Sound sound);
    // One step of the join: the manager's answer ok to the step expected
    // moves on to next and starts it, or fails with the refusal.
    void step(State expected, bool ok, const char* refusal, State next, bool (TSessionMgr::*start)(),
              const char* startFailure);
    void onServersFound(bool found);
    void onLogin(bool ok);
    void onJoin(bool ok);
    void onEnded(State state);
    void onContent(const TContentItem& item, bool opened);
    // The process's sharing manager while the room is joined, made here
    // unless another part of the process made one.
    void startSharing();
    void stopSharing();

    Account m_Account;
    State m_State = Idle;
    QString m_Error;
    Failure m_Failure = NoFailure;
    QList<Participant> m_Participants;
    QList<QMetaObject::Connection> m_Connections;
    TAppShareMgr* m_Sharing = nullptr;
    // The room that holds the manager now, if any.
    static QPointer<RoomSession> s_Current;
};

}  // namespace MeshtideService
