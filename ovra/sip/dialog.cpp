#include "ovra/sip/dialog.h"

#include "ovra/core/log.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/dialog")

namespace Ovra {
namespace Sip {

namespace {

// An absent tag and an empty one are the same.
bool sameTag(const Bytes& a, const Bytes& b) { return (a.isEmpty() && b.isEmpty()) || a == b; }

}  // namespace

Dialog::Dialog() { Reset(); }

Dialog::~Dialog() = default;

void Dialog::endWithStack() {}

void Dialog::Reset() {
    m_RemoteTarget = new UriHeaderPtr;
    m_LocalParty = new UriHeaderPtr;
    m_RemoteParty = new UriHeaderPtr;
    m_RemoteCSeq = 0;
    m_RouteSet.Clear();
    m_CallId = Bytes();
}

bool Dialog::Matches(const SmartPtr<RequestPtr>& request) const {
    return belongsToDialog(request, m_LocalParty->Tag(), m_RemoteParty->Tag(), m_RemoteCSeq, m_CallId);
}

bool belongsToDialog(const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& localTag,
                     const Bytes& remoteTag, unsigned int remoteCSeq, const Bytes& callId) {
    if (request.isNull()) return false;
    // The log form: secrets of the request stay masked.
    OVRA_INFO << Writer(request)
              << "Dialog matching:\n  " << localTag << "\n  " << remoteTag << "\n  " << remoteCSeq << "\n  "
              << callId;
    const Bytes toTag = request->getTo().isNull() ? Bytes() : request->getTo()->Tag();
    const Bytes fromTag = request->getFrom().isNull() ? Bytes() : request->getFrom()->Tag();
    if (!sameTag(toTag, localTag) || !sameTag(fromTag, remoteTag)) return false;
    if (remoteCSeq != 0) {
        const Bytes& method = request->getMethod();
        const bool atLeast = method == "ACK" || method == "CANCEL";
        if (atLeast ? request->getCSeq() < remoteCSeq : request->getCSeq() <= remoteCSeq) return false;
    }
    return request->getCallId() == callId;
}

void Dialog::newRequestWithinDialog(const SmartPtr<RequestPtr>& request) {
    if (!request.isNull()) m_RemoteCSeq = request->getCSeq();
}

}  // namespace Sip
}  // namespace Ovra
