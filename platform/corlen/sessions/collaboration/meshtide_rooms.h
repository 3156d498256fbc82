#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/meshtide_service/room_session.h"

class TContentItem;

namespace Corlen {
namespace Actions {
class MeshtideEnabler;
}
namespace Controllers {
class CommunicationSession;
}
namespace Meshtide {
class MeshtideNew;
class MeshtideControllerOld;
}
namespace Sessions {
class RoomShareDriver;
class SessionManagerBase;
namespace Xmpp {
class RoomChat;
}

// The session's collaboration rooms: the user's own room (the rooms
// button's my room, a collaboration started from a call) and the rooms of
// links and invitations, each joined through the collaboration service and
// shown as a communication session of the collaboration kind with the
// room's participants. One room at a time; asking for the running one
// again changes nothing, and another room asked for meanwhile is joined
// once the running one ends (the latest such ask wins). Each room has a
// chat of its name on the account's conference service, whose occupants
// are the room's participants in the chat.
class MeshtideRooms : public QObject {
    Q_OBJECT
public:
    struct Account {
        QString server;     // the conference server of the account
        QString myRoom;     // the user's own room on it; empty without one
        QString user;
        QString password;   // kept in memory only
        QString fullName;
    };

    MeshtideRooms(const Account& account, QObject* parent = nullptr);
    ~MeshtideRooms() override;

    // Follows the session's requests for rooms.
    void attach(SessionManagerBase& session);
    // Leaves the running room (sign-out).
    void leaveAll();

    // The running room's communication session, or null.
    Controllers::CommunicationSession* current() const { return m_Communication; }

public slots:
    void openOwnRoom();
    // A room's address as a link's collaboration tag gives it.
    void openRoom(const QString& address);

private:
    void open(const MeshtideService::RoomAddress& address, bool owner);
    void onStateChanged(MeshtideService::RoomSession::State state);
    void showParticipants();
    // The room's chat, when the account has a conference service.
    Xmpp::RoomChat* attachChat(Controllers::CommunicationSession& communication,
                               const MeshtideService::RoomAddress& address);
    // A link's room is titled as its owner's once the owner is seen.
    void nameOwner();
    // Another participant's share is what the window's share area shows.
    void showShare(const TContentItem& item);
    void endShare(const TContentItem& item);
    void end();
    // The room asked for while another ran, joined after its end.
    struct Waiting {
        MeshtideService::RoomAddress address;
        bool owner = false;
    };
    void openWaiting();

    Account m_Account;
    Waiting m_Waiting;
    QPointer<SessionManagerBase> m_Session;
    QPointer<MeshtideService::RoomSession> m_Room;
    QPointer<Controllers::CommunicationSession> m_Communication;
    QPointer<Xmpp::RoomChat> m_Chat;
    QPointer<Meshtide::MeshtideNew> m_Share;
    // The user's own share, as the window's share button, selector and panel
    // ask for it.
    QPointer<RoomShareDriver> m_OwnShare;
    // What the share view reads of the room's open shares.
    QPointer<Meshtide::MeshtideControllerOld> m_Contents;
    // What the main window's banner tells of the service; the session's child.
    QPointer<Actions::MeshtideEnabler> m_Enabler;
};

}  // namespace Sessions
}  // namespace Corlen
