#pragma once

#include "platform/corlen/controllers/session_share.h"

namespace TestSupport {

// A session's share that counts how often the windows paused and ended it.
class RecordingSessionShare : public Corlen::Controllers::SessionShare {
public:
    using SessionShare::SessionShare;

    void stopShare() override { ++m_ShareStops; }
    void stop() override { ++m_Stops; }

    int shareStops() const { return m_ShareStops; }
    int stops() const { return m_Stops; }

private:
    int m_ShareStops = 0;
    int m_Stops = 0;
};

}  // namespace TestSupport
