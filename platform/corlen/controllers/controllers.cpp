#include "platform/corlen/controllers/controllers.h"

#include <QAction>

namespace Corlen {
namespace Controllers {

QList<CommunicationSession*> CommsSessionController::commsList() const {
    QList<CommunicationSession*> sessions;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session) sessions.append(session);
    return sessions;
}

void CommsSessionController::handleCommsCustomActions() {
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action) return;
    m_CustomActions.append({action->data().toInt(),
                            action->property(getOriginatorKey().toLatin1()).toString(),
                            action->property(getDestinationKey().toLatin1()).toString()});
}

}  // namespace Controllers
}  // namespace Corlen
