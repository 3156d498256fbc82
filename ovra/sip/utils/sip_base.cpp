/*
 * Builds the requests of a SIP dialog usage from state that carries over from one request to the
 * next. A stack is bound first, then the addresses are set, and createRequest combines them with
 * the kept From, Call-ID and CSeq. Responses feed back through noteResponse, so the next request
 * counts on from the number the peer answered.
 */
#include "ovra/sip/utils/sip_base.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/utils/sip_base")

namespace Ovra {
namespace Sip {
namespace Utils {

using Core::Refcounting::SmartPtr;

namespace {

Core::Refcounting::SmartPtr<UriHeaderPtr> headerFor(const Core::Refcounting::SmartPtr<UriPtr>& uri) {
    return Core::Refcounting::SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri));
}

}  // namespace

BasePtr::BasePtr() : m_AdoptRemoteTag(0), m_CSeq(0) {}

BasePtr::~BasePtr() = default;

bool BasePtr::matchesRequest(const SmartPtr<RequestPtr>&) const { return false; }

void BasePtr::handleRequest(const SmartPtr<RequestPtr>&) {}

bool BasePtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_ASSERT(m_Stack.isNull(), "Double initialize");
    m_Stack = stack;
    return !m_Stack.isNull();
}

bool BasePtr::setTo(const SmartPtr<UriPtr>& uri) {
    m_To = headerFor(uri);
    return !uri.isNull();
}

bool BasePtr::setFrom(const SmartPtr<UriPtr>& uri) {
    m_From = headerFor(uri);
    return !uri.isNull();
}

bool BasePtr::setRequestUri(const SmartPtr<UriPtr>& uri) {
    m_RequestUri = headerFor(uri);
    return !uri.isNull();
}

void BasePtr::noteResponse(const SmartPtr<ResponsePtr>& response) {
    if (response.isNull()) return;
    m_CSeq = response->getCSeq();
    // A To tag already present is not overwritten here: the first tagged response fixes the remote
    // side of the dialog, and later ones change only the CSeq.
    if (!m_AdoptRemoteTag || m_To.isNull() || !m_To->Tag().isEmpty() || response->getTo().isNull())
        return;
    const Bytes tag = response->getTo()->Tag();
    if (!tag.isEmpty()) m_To->setTag(tag);
}

SmartPtr<RequestPtr> BasePtr::createRequest(const Bytes& method) {
    if (m_Stack.isNull()) return SmartPtr<RequestPtr>();
    SmartPtr<RequestPtr> request = m_Stack->createRequest(method);
    if (request.isNull() || m_To.isNull()) return SmartPtr<RequestPtr>();
    request->setTo(m_To);
    // Without a From, the identity's useful URI fills in; the tag generated here is kept in m_From
    // for later requests.
    if (m_From.isNull()) {
        const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
        if (useful.isNull()) return SmartPtr<RequestPtr>();
        m_From = headerFor(useful);
        m_From->generateTag();
    }
    request->setFrom(m_From);
    request->setRequestUri(!m_RequestUri.isNull() ? m_RequestUri->getUri() : m_To->getUri());
    if (m_CallId.isNull())
        m_CallId = request->generateCallId();
    else
        request->setCallId(m_CallId);
    // With m_CSeq at 7 the request goes out as 8. Zero means no number yet, so the request
    // generates one and it is kept.
    if (m_CSeq != 0)
        request->setCSeq(++m_CSeq);
    else
        m_CSeq = request->generateCSeq();
    return request;
}

void BasePtr::resetDialog() {
    if (!m_To.isNull()) m_To->setTag(Bytes());
    m_CSeq = 0xFFFFFFFFu;
    m_CallId = Bytes();
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
