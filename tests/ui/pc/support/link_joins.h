#pragma once

#include <QList>

#include <string>

#include "platform/corlen/client.h"
#include "tests/support/log_capture.h"
#include "tests/support/session_comms_recorder.h"

namespace PondrelTest {

// What "vorq:" links handed to the program led to, seen from outside its
// objects: the link handler's log lines (one per start: the link waits for
// a session, or the chat it found in it), and the room joins that reach the
// communication-session controller of each session signed in from now on,
// a recording double.
class LinkJoins {
public:
    using Join = TestSupport::RecordingCommsSessionController::MyRoomSessionRequest;

    LinkJoins(Corlen::Client* client, const Ovra::Test::LogCapture& log) : m_Comms(client), m_Log(log) {}

    int handlerStarts() const {
        int starts = 0;
        for (const std::string& line : m_Log.messages())
            if (line.find("The link waits for a session") != std::string::npos ||
                line.find("m_Chat: ") != std::string::npos)
                ++starts;
        return starts;
    }
    // The joins asked for in the last session signed in.
    QList<Join> joins() const { return m_Comms.last() ? m_Comms.last()->myRoomSessionRequests() : QList<Join>(); }

private:
    TestSupport::SessionCommsRecorder m_Comms;
    const Ovra::Test::LogCapture& m_Log;
};

}  // namespace PondrelTest
