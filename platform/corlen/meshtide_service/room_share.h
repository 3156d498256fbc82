#pragma once

#include <QObject>

#include <memory>

class TAppShareMgr;

namespace MeshtideService {

// The user's own desktop share in the joined room, through the process's
// sharing manager (made with the share, so that its channels open in the
// joined session): started, paused, resumed and stopped. The others see it
// as the room's share content.
class RoomShare : public QObject {
    Q_OBJECT
public:
    explicit RoomShare(QObject* parent = nullptr);
    ~RoomShare() override;

    // Whether a share can start: a room is joined and the sharing
    // manager's channels are open.
    bool ready();
    // False when not ready or when the share did not start.
    bool startDesktop();
    void pause();
    void resume();
    void stop();
    // The own share exists, running or paused.
    bool isSharing() const;
    bool isPaused() const;

private:
    std::unique_ptr<TAppShareMgr> m_Shares;
};

}  // namespace MeshtideService
