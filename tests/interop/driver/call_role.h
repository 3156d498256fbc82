#pragma once

#include <string>
#include <vector>

#include "ovra/call/call_interfaces.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "tests/interop/driver/driver.h"

namespace Ovra {
namespace Test {
class LogCapture;
}
}  // namespace Ovra

namespace Interop {

// One signal of a call part: when, what (with its arguments as text), and
// the last line the call part had logged when it came. A direct signal
// comes right after the line of the handler that emitted it.
struct CallEvent {
    Ovra::Events::TimeStamp at;
    std::string what;
    std::string lastPartLine;
};

// The core library's side of calls: every call part gets the driver's
// property provider; outgoing calls are opened on a media session of the
// session manager, incoming ones taken from its announcements, and every
// signal of the parts it watches is recorded.
class CallRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;
    using PartRef = SmartPtr<Ovra::Sip::Dialogs::CallPtr>;

    // log: where the call part's lines are read for each event (may be null).
    CallRole(Driver& driver, const Ovra::Test::LogCapture* log);
    ~CallRole() override;

    // A new call towards uri, started: null when the session cannot be
    // set up; the part, also when Start refused (then closed).
    PartRef open(const std::string& uri, Ovra::Call::call_type_t type);
    // Gives the part the provider and records its signals.
    void watch(const PartRef& call);
    // Notes the media sessions the session manager has announced so far;
    // takeIncoming waits for the next one and watches its call part as the
    // core library takes it (null, with a test failure, when none came or
    // it has no call part).
    void expectIncoming();
    PartRef takeIncoming(int ms = 10000);

    const std::vector<CallEvent>& events() const { return m_Events; }
    // The events' texts, oldest first.
    std::vector<std::string> heard() const;
    void clear() { m_Events.clear(); }
    // Names an object a test hands over, so that an event shows it.
    void name(const void* object, const std::string& text);
    bool lastOpenStarted() const { return m_LastStarted; }

    void cbStateChanged(PartRef call, Ovra::Sip::Dialogs::CallState state);
    void cbProvisional(PartRef call, SmartPtr<Ovra::Sip::MessagePtr> message);
    void cbOpened(PartRef call);
    void cbClosed(PartRef call, SmartPtr<Ovra::Sip::MessagePtr> message);
    void cbUpdateFailed(PartRef call, int code);
    void cbUpdate(PartRef call, SmartPtr<Ovra::Sdp::MessagePtr> description);
    void cbVideoClosed(PartRef call);
    void cbInfoReceived(PartRef call, SmartPtr<Ovra::Sip::RequestPtr> request);
    void cbIdentitiesUpdated();
    void cbRemoteEventReceived(PartRef call, const Ovra::Bytes& event);
    void cbAddVideo(PartRef call, SmartPtr<Ovra::Sdp::MessagePtr> description);
    void cbReferDone(unsigned short code);
    void cbReferFailed(unsigned short code);

private:
    void add(const std::string& what);
    std::string nameOf(const void* object) const;

    Driver& m_Driver;
    const Ovra::Test::LogCapture* m_Log;
    std::vector<CallEvent> m_Events;
    std::vector<std::pair<const void*, std::string>> m_Names;
    std::vector<PartRef> m_Calls;
    // The INVITE sessions, which hold themselves until their closing timer.
    std::vector<SmartPtr<Ovra::Sip::Dialogs::SessionPtr>> m_Sessions;
    bool m_LastStarted = false;
    size_t m_Invites = 0;
};

}  // namespace Interop
