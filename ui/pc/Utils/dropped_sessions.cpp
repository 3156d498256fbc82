#include "ui/pc/Utils/dropped_sessions.h"

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace Utils {

Corlen::Controllers::CommunicationSession* sessionOfContactId(
    const Corlen::Controllers::CommsSessionController* controller, const QString& id) {
    if (!controller) return nullptr;
    bool ok = false;
    const int number = id.toInt(&ok);
    return ok ? controller->getSession(number) : nullptr;
}

QString sessionPartyName(const CommunicationSessionUiHelper* sessionTexts,
                         const Corlen::Controllers::CommunicationSession* session) {
    if (!session) return QString();
    if (session->isMyRoomSession())
        return sessionTexts ? sessionTexts->getFormCommunicationTitle(session) : QString();
    const Corlen::Contacts::IContact* remote = session->getContact();
    return remote ? remote->getDisplayName() : QString();
}

}  // namespace Utils
