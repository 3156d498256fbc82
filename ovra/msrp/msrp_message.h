#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/msrp/tracker/tracker.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {

class ProcessorPtr;
class SessionPtr;
class UriPtr;

// What outgoing and incoming MSRP messages share. The session, the parser
// and the processor read and write these fields directly.
class MessageBasePtr : public Events::Object, public Core::RefCountable {
public:
    using MessageRef = Core::Refcounting::SmartPtr<MessageBasePtr>;

    // Failure-Report and Success-Report modes.
    enum ReportMode { ReportNo = 0, ReportYes = 1, ReportPartial = 2 };

    MessageBasePtr();
    ~MessageBasePtr() override;

    MessageBasePtr(const MessageBasePtr&) = delete;
    MessageBasePtr& operator=(const MessageBasePtr&) = delete;

    // Binds the message to its connection's processor and its session.
    bool Initialize(const Core::Refcounting::SmartPtr<ProcessorPtr>& processor,
                    const Core::Refcounting::SmartPtr<SessionPtr>& session);

    Bytes m_MessageId;
    int m_FailureReport;
    int m_SuccessReport;
    // Outgoing: ours and the peer's; incoming: the sender's and ours.
    Core::Refcounting::SmartPtr<UriPtr> m_FromPath;
    Core::Refcounting::SmartPtr<UriPtr> m_ToPath;
    Bytes m_ContentType;
    Core::Refcounting::SmartPtr<SessionPtr> m_Session;
    // Offered to the library's users; the MSRP layer does not fill it.
    Util::Tracker m_Received;
    Core::Refcounting::SmartPtr<ProcessorPtr> m_Processor;

    Events::Signal1<MessageRef> sigStarted;
    // Percent, 0 to 100.
    Events::Signal2<MessageRef, int> sigProgress;
    Events::Signal1<MessageRef> sigSuccess;
    Events::Signal1<MessageRef> sigFailure;
    Events::Signal1<MessageRef> sigTerminated;
};

}  // namespace Msrp
}  // namespace Ovra
