// The media session that a new INVITE replaces (Replaces header).
#include "ovra/sip/sessions/ss_sip_media.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

// Completed with the session manager's Replaces handling: nothing matches
// yet, and the replaced session is only kept.

bool MediaSessionPtr::Replaces(const Bytes&) { return false; }

void MediaSessionPtr::setReplacesMediaSession(SmartPtr<MediaSessionPtr> session) {
    m_ReplacedSession = session;
}

void MediaSessionPtr::cbReplacesSessionClosed(SmartPtr<MediaSessionPtr>) { m_ReplacedSession = nullptr; }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
