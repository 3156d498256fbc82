#pragma once

#include "platform/corlen/actions/action.h"

namespace Corlen {
namespace Actions {

// Allows the collaboration actions while the desktop-share service is
// reachable and accepts the user's credentials.
class MeshtideEnabler : public Enabler {
    Q_OBJECT
public:
    using Enabler::Enabler;

    bool hasAuthorizationFailed() const { return m_AuthorizationFailed; }
    bool hasConnectionFailed() const { return m_ConnectionFailed; }

    // The collaboration rooms report how their last join went (MeshtideRooms);
    // each change announces itself through enable().
    void setAuthorizationFailed(bool failed) {
        m_AuthorizationFailed = failed;
        emit enable(this);
    }
    void setConnectionFailed(bool failed) {
        m_ConnectionFailed = failed;
        emit enable(this);
    }

private:
    bool m_AuthorizationFailed = false;
    bool m_ConnectionFailed = false;
};

}  // namespace Actions
}  // namespace Corlen
