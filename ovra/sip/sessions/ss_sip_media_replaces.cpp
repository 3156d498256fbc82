// The media session that a new INVITE replaces (Replaces header, RFC 3891).
#include "ovra/core/log.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

bool MediaSessionPtr::Replaces(const Bytes& value) {
    // Only calls are replaced.
    if (m_Call.isNull()) return false;

    // Any part that is no tag is taken as the Call-ID, so a parameter such
    // as early-only after the tags spoils the match.
    Bytes callId, toTag, fromTag;
    const unsigned long length = value.Length();
    unsigned long from = 0;
    for (;;) {
        // Find counts from its start position.
        const int distance = value.Find(';', from, case_sensitive);
        const unsigned long end = distance < 0 ? length : from + static_cast<unsigned long>(distance);
        const Bytes part = value.subString(from, static_cast<int>(end - from));
        if (part.startsWith("to-tag="))
            toTag = part.subString(7);
        else if (part.startsWith("from-tag="))
            fromTag = part.subString(9);
        else
            callId = part;
        if (end >= length) break;
        from = end + 1;
    }

    const Bytes ourCallId = m_Call->getCallId();
    const Bytes ourToTag = m_Call->getToTag();
    const Bytes ourFromTag = m_Call->getFromTag();
    OVRA_INFO << "Call-ID of this session: " << ourCallId;
    OVRA_INFO << "To tag of this session: " << ourToTag;
    OVRA_INFO << "From tag of this session: " << ourFromTag;
    OVRA_INFO << "Call-ID to replace: " << callId;
    OVRA_INFO << "To tag to replace: " << toTag;
    OVRA_INFO << "From tag to replace: " << fromTag;
    if (callId != ourCallId) return false;
    // RFC 3891 names the tags from the receiver's side (to-tag = our local
    // tag), while our own reading names them as our dialog's To and From;
    // both are taken, so a transferee that copies the value verbatim matches.
    return (toTag == ourToTag && fromTag == ourFromTag) || (toTag == ourFromTag && fromTag == ourToTag);
}

void MediaSessionPtr::setReplacing(const Bytes& replaces, const SmartPtr<UriHeaderPtr>& referredBy) {
    m_Replaces = replaces;
    m_ReferredBy = referredBy;
}

void MediaSessionPtr::setReplacesMediaSession(SmartPtr<MediaSessionPtr> session) {
    m_ReplacedSession = session;
    if (!session.isNull())
        Events::Connect(session->sessionClosed, this, &MediaSessionPtr::cbReplacesSessionClosed);
}

void MediaSessionPtr::cbReplacesSessionClosed(SmartPtr<MediaSessionPtr>) {
    m_ReplacedSession = SmartPtr<MediaSessionPtr>();
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
