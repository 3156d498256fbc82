#pragma once

#include <QString>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
}  // namespace Corlen

namespace Utils {

class CommunicationSessionUiHelper;

// What the drop handlers share about a dragged item.

// The running session of the contact whose decimal id the text is; null for
// no session, no controller or a text that is no number.
Corlen::Controllers::CommunicationSession* sessionOfContactId(
    const Corlen::Controllers::CommsSessionController* controller, const QString& id);

// How a question names the session's other party: a my room by its title,
// else the contact's display name (empty without a contact).
QString sessionPartyName(const CommunicationSessionUiHelper* sessionTexts,
                         const Corlen::Controllers::CommunicationSession* session);

}  // namespace Utils
