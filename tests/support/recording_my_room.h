#pragma once

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// The user's own room, counting how often the windows asked for a guest
// link to be copied and for a new one.
class RecordingMyRoomController : public Corlen::MyRoom::MyRoomController {
public:
    using MyRoomController::MyRoomController;

    void copyInvitation() override { ++m_Copies; }
    void resetInvitation() override { ++m_Resets; }

    int copyInvitationCount() const { return m_Copies; }
    int invitationResets() const { return m_Resets; }

private:
    int m_Copies = 0;
    int m_Resets = 0;
};

}  // namespace TestSupport
