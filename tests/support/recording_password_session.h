#pragma once

#include <QString>

#include "platform/corlen/sessions/session_manager_base.h"

namespace TestSupport {

// A session counting the password changes it was asked to send; the
// passwords themselves are not kept.
class RecordingPasswordSession : public Corlen::Sessions::SessionManagerBase {
public:
    using SessionManagerBase::SessionManagerBase;

    void sendCredentials(const QString&, const QString&) override { ++m_Requests; }
    int passwordChangeRequests() const { return m_Requests; }

private:
    int m_Requests = 0;
};

}  // namespace TestSupport
