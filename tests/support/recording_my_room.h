#pragma once

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// The user's own room, counting how often the windows asked for a guest
// link to be copied and for a new one, and naming its chat as a
// collaboration service would.
class RecordingMyRoomController : public Corlen::MyRoom::MyRoomController {
public:
    using MyRoomController::MyRoomController;

    // The own room's chat, as a collaboration service would name it.
    void setMyRoomChat(const QString& chat) { m_Chat = chat; }
    bool isMyRoomChat(const QString& chat) const override {
        return !chat.isEmpty() && chat.compare(m_Chat, Qt::CaseInsensitive) == 0;
    }

    void copyInvitation() override { ++m_Copies; }
    void resetInvitation() override { ++m_Resets; }

    int copyInvitationCount() const { return m_Copies; }
    int invitationResets() const { return m_Resets; }

private:
    int m_Copies = 0;
    int m_Resets = 0;
    QString m_Chat;
};

}  // namespace TestSupport
