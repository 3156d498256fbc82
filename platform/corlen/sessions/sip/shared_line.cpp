#include "platform/corlen/sessions/sip/shared_line.h"

#include "ovra/core/log.h"
#include "ovra/events/object.h"
#include "ovra/sip/services/callinfo/callinfo.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/shared_line")

namespace Corlen {
namespace Sessions {
namespace Sip {

using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::CallInfoPtr;

// Hears the service; libovra's signals need one of its objects.
class SharedLine::Listener : public Ovra::Events::Object {
public:
    explicit Listener(SharedLine& line) : m_Line(line) {}
    void busy(SmartPtr<CallInfoPtr>, bool busy) {
        if (busy == m_Line.m_Busy) return;
        OVRA_INFO << "The shared line is " << (busy ? "busy" : "free");
        m_Line.m_Busy = busy;
        emit m_Line.busyChanged(busy);
    }
    void forcedLogout(SmartPtr<CallInfoPtr>) {
        OVRA_INFO << "The shared line's subscription ended as a duplicate login";
        if (m_Line.m_ForcedLogout) m_Line.m_ForcedLogout();
    }

private:
    SharedLine& m_Line;
};

SharedLine::SharedLine(const SmartPtr<Ovra::Sip::StackPtr>& stack, std::function<void()> forcedLogout,
                       QObject* parent)
    : QObject(parent), m_Listener(new Listener(*this)), m_Service(new CallInfoPtr),
      m_ForcedLogout(std::move(forcedLogout)) {
    if (!m_Service->Initialize(stack)) {
        OVRA_WARN << "The shared line's call information cannot be followed";
        m_Service = nullptr;
        return;
    }
    Ovra::Events::Connect(m_Service->sigBusyState, m_Listener.get(), &Listener::busy);
    Ovra::Events::Connect(m_Service->sigForcedLogout, m_Listener.get(), &Listener::forcedLogout);
}

SharedLine::~SharedLine() {
    // The service may outlive us in the library's hands: it must not call back.
    m_Listener.reset();
    m_Service = nullptr;
}

bool SharedLine::start() { return !m_Service.isNull() && m_Service->Start(); }

void SharedLine::stop() {
    if (!m_Service.isNull()) m_Service->Stop();
}

void SharedLine::restart() {
    stop();
    start();
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
