#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/client.h"
#include "tests/support/recording_comms_controller.h"

namespace TestSupport {

// Gives every session the client opens from now on a recording
// communication-session controller, as the sign-in begins: before the
// windows and the connector connect to the session's controller.
class SessionCommsRecorder {
public:
    explicit SessionCommsRecorder(Corlen::Client* client) {
        m_Connection = QObject::connect(
            client, &Corlen::Client::sessionStateChange, client,
            [this](Corlen::Sessions::SessionManagerBase* session, Corlen::Sessions::SessionManagerBase::State state) {
                if (state != Corlen::Sessions::SessionManagerBase::DetectingProxy) return;
                m_Last = new RecordingCommsSessionController(session);
                session->setCommsSessionController(m_Last);
            });
    }
    ~SessionCommsRecorder() { QObject::disconnect(m_Connection); }
    SessionCommsRecorder(const SessionCommsRecorder&) = delete;
    SessionCommsRecorder& operator=(const SessionCommsRecorder&) = delete;

    // The controller of the last session begun; null before one, or once it went.
    RecordingCommsSessionController* last() const { return m_Last; }

private:
    QMetaObject::Connection m_Connection;
    QPointer<RecordingCommsSessionController> m_Last;
};

}  // namespace TestSupport
