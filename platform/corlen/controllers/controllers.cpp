#include "platform/corlen/controllers/controllers.h"

#include <QAction>
#include <QFileInfo>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/ft_model.h"

namespace Corlen {
namespace Controllers {

Models::ChatRoomsFilter* XmppChatController::getChatRoomsFilter() {
    if (!m_ChatRoomsFilter) m_ChatRoomsFilter = new Models::ChatRoomsFilter(this);
    return m_ChatRoomsFilter;
}

QList<CommunicationSession*> CommsSessionController::commsList() const {
    QList<CommunicationSession*> sessions;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session) sessions.append(session);
    return sessions;
}

CommunicationSession* CommsSessionController::getSession(const Corlen::MediaEngine::Call& call) const {
    if (!call) return nullptr;
    for (const QPointer<CommunicationSession>& session : m_Sessions)
        if (session && session->getCall() == call.data()) return session;
    return nullptr;
}

void CommsSessionController::handleCommsCustomActions() {
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action) return;
    m_CustomActions.append({action->data().toInt(),
                            action->property(getOriginatorKey().toLatin1()).toString(),
                            action->property(getDestinationKey().toLatin1()).toString()});
}

bool FtController::isAcceptedFile(const QString& path) const {
    if (!m_Config) return true;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) return true;
    const QStringList prohibited =
        m_Config->getValue(Configuration::Config::ProhibitedFileExtensions).toStringList();
    return !prohibited.contains(QLatin1Char('.') + suffix, Qt::CaseInsensitive);
}

Models::FTModel* FtController::getCreateFTModel(const ChatInterface* chat) {
    QPointer<Models::FTModel>& model = m_FtModels[chat];
    if (!model) model = new Models::FTModel(this);
    return model;
}

CommunicationSession* CommsSessionController::getSession(int contactId) const {
    for (CommunicationSession* session : commsList())
        if (const Contacts::IContact* contact = session->getContact())
            if (contact->getId() == contactId) return session;
    return nullptr;
}

}  // namespace Controllers
}  // namespace Corlen
