#pragma once

#include "platform/corlen/sessions/session_manager_base.h"

namespace TestSupport {

// A service connection that counts the starts and stops it was asked for.
class RecordingSubSession : public Corlen::Sessions::SubSession {
public:
    using SubSession::SubSession;

    void start() override { ++m_Starts; }
    void stop() override { ++m_Stops; }

    int startCount() const { return m_Starts; }
    int stopCount() const { return m_Stops; }

private:
    int m_Starts = 0;
    int m_Stops = 0;
};

}  // namespace TestSupport
