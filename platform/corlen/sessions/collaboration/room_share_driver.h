#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "platform/corlen/meshtide_service/room_share.h"

namespace PyraClient {
class WindowInformationObject;
}

namespace Corlen {
namespace Controllers {
class PyraHandler;
}
namespace Meshtide {
class MeshtideNew;
}
namespace Sessions {

// The user's own share in a joined room as the communication window asks
// for it: the target the selector chose (a screen or an application's
// windows) started through the room's share, the control panel's pause,
// resume and end, the answer to an ask for control, control taken back and
// the clipboard choice; and the user's ask for control of a share viewed,
// the pointer over it while granted. The window's sharing object shows how
// the share and its control stand.
class RoomShareDriver : public QObject {
    Q_OBJECT
public:
    RoomShareDriver(Meshtide::MeshtideNew* sharing, Controllers::PyraHandler* handler, QObject* parent = nullptr);

    // The room is joined: sharing can start once the share's channels are
    // open.
    void joined();
    MeshtideService::RoomShare& share() { return m_Share; }

private:
    void start();
    // The user's end of the own share, or of a start that failed.
    void end();
    // An empty reason: the start was called off.
    void showStartFailure(const QString& reason);
    void showState();
    void showControl();
    void checkReady();
    void showCanStart();
    void askForControl();
    MeshtideService::RoomShare::Target chosenTarget() const;
    // The area the windows of that application cover on the desktop now.
    QRect areaOf(qint64 application) const;
    QList<quint32> windowsOf(qint64 application) const;
    void forEachWindowOf(qint64 application,
                         const std::function<void(const PyraClient::WindowInformationObject&)>& visit) const;

    MeshtideService::RoomShare m_Share;
    QPointer<Meshtide::MeshtideNew> m_Sharing;
    QTimer m_ReadyCheck;
    bool m_Ready = false;
    bool m_AskPending = false;
};

}  // namespace Sessions
}  // namespace Corlen
