#pragma once

#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/chat_interface.h"

namespace TestSupport {

// A chat with no service behind it that keeps what the windows asked of it,
// for the cases about the windows' side of a chat. Base is the kind of chat
// it stands for.
template <class Base>
class RecordingChatOf : public Base {
public:
    using Base::Base;

    void sendMessage(const QString& text) override { m_Sent << text; }
    void requestRoomConfiguration() override { ++m_ConfigurationRequests; }
    void close() override { ++m_Closes; }
    void refreshPresence() override { ++m_PresenceRefreshes; }

    // The texts sent, in order.
    QStringList sentMessages() const { return m_Sent; }
    int configurationRequests() const { return m_ConfigurationRequests; }
    int closeCount() const { return m_Closes; }
    int presenceRefreshes() const { return m_PresenceRefreshes; }

    // The double behind a window's chat; null for another kind of chat.
    static RecordingChatOf* of(Corlen::Controllers::ChatInterface* chat) {
        return dynamic_cast<RecordingChatOf*>(chat);
    }

private:
    QStringList m_Sent;
    int m_ConfigurationRequests = 0;
    int m_Closes = 0;
    int m_PresenceRefreshes = 0;
};

using RecordingChat = RecordingChatOf<Corlen::Controllers::ChatInterface>;
using RecordingXmppChat = RecordingChatOf<Corlen::Controllers::XmppChat>;

}  // namespace TestSupport
