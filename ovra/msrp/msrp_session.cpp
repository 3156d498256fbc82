#include "ovra/msrp/msrp_session.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_uri.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_session")

namespace Ovra {
namespace Msrp {

SessionPtr::SessionPtr() {
    OVRA_INFO << "SessionPtr()";
}

SessionPtr::~SessionPtr() {
    OVRA_INFO << "~SessionPtr()";
}

void SessionPtr::setFromPath(const Core::Refcounting::SmartPtr<UriPtr>& path) {
    m_FromPath = path;
    OVRA_INFO << "From path for this session is " << (path.isNull() ? Bytes() : path->Render());
}

void SessionPtr::setToPath(const Core::Refcounting::SmartPtr<UriPtr>& path) {
    m_ToPath = path;
    OVRA_INFO << "To path for this session is " << (path.isNull() ? Bytes() : path->Render());
}

bool SessionPtr::setupOutgoingMessage(OutgoingRef&) {
    return false;
}

bool SessionPtr::prepareOutgoingMessage(OutgoingRef& message) {
    message->m_FromPath = m_FromPath;
    message->m_ToPath = m_ToPath;
    return true;
}

bool SessionPtr::sendOutgoingMessage(const OutgoingRef& message) {
    const Core::Refcounting::SmartPtr<ProcessorPtr> processor = message->m_Processor;
    if (processor.isNull()) return false;
    Events::Connect(message->sigTerminated, this, &SessionPtr::cbTerminateOutgoingMessage);
    processor->scheduleMessage(message);
    m_Outgoing.Append(message);
    processor->sendNext();
    return true;
}

void SessionPtr::cbTerminateOutgoingMessage(Core::Refcounting::SmartPtr<MessageBasePtr> message) {
    m_Outgoing.Remove(OutgoingRef(static_cast<Outgoing::MessagePtr*>(message.Raw())));
}

}  // namespace Msrp
}  // namespace Ovra
