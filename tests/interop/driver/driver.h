#pragma once

#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/timestamp.h"
#include "ovra/net/qt/address.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/ist.h"
#include "platform/corlen/sip_service/stack_setup.h"
#include "tests/support/property_provider_double.h"

namespace Ovra {
namespace Sip {
class UriPtr;
namespace Dialogs {
class MediaSessionPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Interop {

// What a test asks of the client: who it is and where its server is, with
// the short timers of the tests.
struct Description : Corlen::SipService::StackOptions {
    Description() {
        t1 = 100;
        t2 = 400;
        t4 = 500;
    }
};

// One thing the stack signalled, or a step of the driver itself.
struct Event {
    Ovra::Events::TimeStamp at;
    std::string name;
    std::string detail;
};

// The closed core library's part, played for the tests: it configures a
// stack from a description, runs it, connects the five signals the core
// library connects and records everything with a monotonic stamp.
class Driver : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    Driver();
    ~Driver() override;

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    static Ovra::Sip::ServerSettings settingsFor(const Description& description);
    static Ovra::Sip::Identity identityFor(const Description& description);

    // Configures, starts the network and the keep-alives; false when the
    // stack does not start.
    bool start(const Description& description,
               SmartPtr<Ovra::Net::FactoryPtr> factory = SmartPtr<Ovra::Net::FactoryPtr>());
    void stop();

    const SmartPtr<Ovra::Sip::StackPtr>& stack() const { return m_Stack; }
    unsigned short sipPort() const;
    const std::vector<Event>& events() const { return m_Events; }
    // One JSON object a line: milliseconds since the first event, name, detail.
    std::string jsonLines() const;

    void onProxyLost(SmartPtr<Ovra::Sip::StackPtr> stack);
    void onUnmatchedResponse(SmartPtr<Ovra::Sip::ResponsePtr> response);
    void onIncomingRequestFilter(SmartPtr<Ovra::Sip::RequestPtr> request, bool& accept);
    void onUnmatchedRequest(SmartPtr<Ovra::Sip::RequestPtr> request, bool& handle);
    void onFileTransferInvite(SmartPtr<Ovra::Sip::IST> transaction);
    // The session manager's new media, as the core library takes it: with
    // answerCalls set the driver plays the call part and takes every call
    // (an audio line of PCMU in our description, then a yes).
    void onIncomingMedia(SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session,
                         const SmartPtr<Ovra::Sip::UriPtr>& remote,
                         const SmartPtr<Ovra::Sip::RequestPtr>& invite, const Ovra::Bytes& partyId);
    void setAnswerCalls(bool on) { m_AnswerCalls = on; }
    // Every media session announced, oldest first (kept only when recording).
    const std::vector<SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr>>& incomingMedia() const {
        return m_IncomingMedia;
    }
    // Off: nothing is noted or kept (a benchmark's many calls).
    void setRecording(bool on) { m_Recording = on; }

    // The provider the core library hands to every call; tests script it.
    Ovra::Test::PropertyProviderDouble& properties() { return m_Properties; }

private:
    void note(const std::string& name, const std::string& detail = std::string());

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    Ovra::Test::PropertyProviderDouble m_Properties;
    std::vector<Event> m_Events;
    std::vector<SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr>> m_IncomingMedia;
    bool m_Running = false;
    bool m_AnswerCalls = false;
    bool m_Recording = true;
};

}  // namespace Interop
