#pragma once

#include "platform/corlen/controllers/communication_session.h"

namespace Corlen {
namespace Controllers {

// A communication session in a video room.
class YxelCommunicationSession : public CommunicationSession {
    Q_OBJECT
public:
    using CommunicationSession::CommunicationSession;
};

}  // namespace Controllers
}  // namespace Corlen
