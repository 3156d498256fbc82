#include "platform/corlen/controllers/controllers.h"

namespace Corlen {
namespace Controllers {

QList<CommunicationSession*> CommsSessionController::commsList() const {
    QList<CommunicationSession*> sessions;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session) sessions.append(session);
    return sessions;
}

}  // namespace Controllers
}  // namespace Corlen
