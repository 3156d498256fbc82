#pragma once

#include <QString>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Models {

// Whether the session's chat connection was refused for the chat server's
// certificate. The banner, the sign-in's error box and the contact list say
// so in the same words.
bool chatCertificateRefused(const Corlen::Sessions::SessionManagerBase* session);

// Why chat is unavailable after such a refusal, translated.
QString chatCertificateRefusalText();

}  // namespace Models
