#include "ovra/call/call_interfaces.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/plain_call.h"
#include "tests/support/property_provider_double.h"

using Ovra::Bytes;
using Ovra::Call::CallPtr;
using Ovra::Call::ParticipantPtr;
using Ovra::Call::ParticipantsPtr;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Events::StatusCookiePtr;
using Ovra::Sdp::Types::Direction;
using Ovra::Sip::UriPtr;
using Ovra::Test::LogCapture;
using UriList = Ovra::Container::List<SmartPtr<UriPtr>>;
using TextList = Ovra::Container::List<Bytes>;

namespace {

using Ovra::Test::PlainCall;

SmartPtr<UriPtr> uri(const char* text) { return Ovra::Sip::parseUri(Bytes(text)); }

SmartPtr<ParticipantPtr> participant(const char* text) {
    SmartPtr<ParticipantPtr> p = new ParticipantPtr;
    p->uri = uri(text);
    return p;
}

}  // namespace

TEST(CallInterfaces, BaseBodiesAnswerEmpty) {
    SmartPtr<CallPtr> call = new PlainCall;
    SmartPtr<CallPtr> other = new PlainCall;
    EXPECT_TRUE(call->getCallId().isEmpty());
    EXPECT_TRUE(call->getToTag().isEmpty());
    EXPECT_TRUE(call->getFromTag().isEmpty());
    Ovra::Sdp::MessageSmartPtr description = Ovra::Sdp::InitializeMessage();
    EXPECT_TRUE(call->getTheirKeyForSRTP(Ovra::Sdp::Helpers::AVMedia(
                                             description, Ovra::Sdp::Types::AV_Audio, -1))
                    .isEmpty());
    EXPECT_TRUE(call->sessionExtraInfo().isEmpty());
    EXPECT_FALSE(call->isConference());
    EXPECT_TRUE(call->getConferenceInitiator().isNull());
    EXPECT_TRUE(call->getConferenceId().isNull());
    EXPECT_TRUE(call->getUri().isNull());
    EXPECT_TRUE(call->SendRefer(uri("sip:bob@example.test"), other).isNull());
    EXPECT_TRUE(call->SendRefer(SmartPtr<UriPtr>(), SmartPtr<CallPtr>()).isNull());

    SmartPtr<ParticipantsPtr> others = new ParticipantsPtr;
    others->addParticipant(participant("sip:carol@example.test"));
    call->addParticipants(others);
    EXPECT_EQ(call->m_Participants->participants.Count(), 0u);
    call->m_Participants->addParticipant(participant("sip:dave@example.test"));
    call->removeParticipants(call->m_Participants);
    EXPECT_EQ(call->m_Participants->participants.Count(), 1u);
    EXPECT_EQ(others->participants.Count(), 1u);
}

TEST(CallInterfaces, NewCallStartsClosedAndEmpty) {
    SmartPtr<CallPtr> call = new PlainCall;
    EXPECT_EQ(call->m_State, Ovra::Call::Closed);
    EXPECT_EQ(static_cast<uint32_t>(call->m_State), 0u);
    EXPECT_TRUE(call->m_HistoryInfo.isEmpty());
    EXPECT_TRUE(call->m_DiversionUri.isNull());
    EXPECT_EQ(call->m_PropertyProvider, nullptr);
    ASSERT_FALSE(call->m_Participants.isNull());
    EXPECT_EQ(call->m_Participants->participants.Count(), 0u);
    // Each call has a list of its own.
    SmartPtr<CallPtr> second = new PlainCall;
    EXPECT_NE(call->m_Participants.Raw(), second->m_Participants.Raw());
}

TEST(CallInterfaces, DestructionWritesOneLineWithoutText) {
    LogCapture log;
    {
        SmartPtr<CallPtr> call = new PlainCall;
        Ovra::Test::PropertyProviderDouble provider;
        call->m_PropertyProvider = &provider;
        EXPECT_TRUE(log.lines().empty());
    }
    const std::vector<Ovra::Test::CapturedLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogCapture::info());
    EXPECT_EQ(lines[0].logger, "AppLogger");
    EXPECT_TRUE(std::regex_match(lines[0].message,
                                 std::regex(R"(ovra/call/call_interfaces\(\d+\):  ~CallPtr: )")))
        << lines[0].message;
}

TEST(CallInterfaces, ProviderIsNeverDeletedByTheCall) {
    Ovra::Test::PropertyProviderDouble provider;
    {
        SmartPtr<CallPtr> call = new PlainCall;
        call->m_PropertyProvider = &provider;
    }
    // Still usable: the call only pointed at it.
    provider.setSrtpMode(2);
    EXPECT_EQ(provider.getSrtpMode(), 2);
}

TEST(CallInterfaces, StatusCookieBase) {
    SmartPtr<StatusCookiePtr> cookie = new StatusCookiePtr;
    EXPECT_FALSE(cookie->m_Started);
    EXPECT_EQ(cookie->m_Value, 0);
    EXPECT_FALSE(cookie->Start());
    EXPECT_FALSE(cookie->m_Started);
}

namespace {

class CallListener : public Ovra::Events::Object {
public:
    void stateChanged(SmartPtr<CallPtr> call, Ovra::Call::call_state_t now,
                      Ovra::Call::call_state_t before, Ovra::Sdp::MessageSmartPtr,
                      Ovra::Sdp::MessageSmartPtr) {
        seen.push_back(std::to_string(before) + "->" + std::to_string(now));
        calls.push_back(call);
    }
    void remoteEvent(SmartPtr<CallPtr> call, const Bytes& text) {
        seen.push_back(std::string(text.Ptr(), text.Length()));
        calls.push_back(call);
    }
    void subscriptionEnded() { seen.push_back("ended"); }

    std::vector<std::string> seen;
    std::vector<SmartPtr<CallPtr>> calls;
};

}  // namespace

TEST(CallInterfaces, SignalsCarryTheCallDirectOrQueued) {
    Ovra::Test::EventsEnvironment environment;
    SmartPtr<CallPtr> call = new PlainCall;
    CallListener listener;
    ASSERT_TRUE(Ovra::Events::Connect(call->sigStateChanged, &listener, &CallListener::stateChanged));
    ASSERT_TRUE(Ovra::Events::Connect(call->sigRemoteEventReceived, &listener, &CallListener::remoteEvent));
    ASSERT_TRUE(Ovra::Events::Connect(call->sigCallInfoSubscriptionEnded, &listener,
                                      &CallListener::subscriptionEnded));

    call->sigStateChanged(call, Ovra::Call::Active, Ovra::Call::Accepting, Ovra::Sdp::MessageSmartPtr(),
                          Ovra::Sdp::MessageSmartPtr(), Ovra::Events::CallDirect);
    EXPECT_EQ(listener.seen, std::vector<std::string>({"4->5"}));
    call->sigRemoteEventReceived(call, Bytes("talk"), Ovra::Events::CallQueued);
    call->sigCallInfoSubscriptionEnded(Ovra::Events::CallQueued);
    EXPECT_EQ(listener.seen.size(), 1u);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listener.seen.size() == 3; }));
    EXPECT_EQ(listener.seen, std::vector<std::string>({"4->5", "talk", "ended"}));
    for (const auto& seen : listener.calls) EXPECT_EQ(seen.Raw(), call.Raw());
}

// What a call relies on of its participant list.
TEST(CallParticipants, ListFindsAddsAndRemoves) {
    Ovra::Test::EventsEnvironment environment;
    SmartPtr<ParticipantsPtr> list = new ParticipantsPtr;
    SmartPtr<ParticipantPtr> bob = participant("sip:bob@example.test");
    SmartPtr<ParticipantPtr> carol = participant("sip:carol@example.test");
    EXPECT_EQ(bob->status, Ovra::Call::ParticipantDisconnected);
    EXPECT_EQ(static_cast<int>(bob->status), 3);

    struct Watch : Ovra::Events::Object {
        void added(SmartPtr<ParticipantsPtr>, SmartPtr<ParticipantPtr> p) { events.push_back("+" + name(p)); }
        void removed(SmartPtr<ParticipantsPtr>, SmartPtr<ParticipantPtr> p) { events.push_back("-" + name(p)); }
        static std::string name(const SmartPtr<ParticipantPtr>& p) {
            const Bytes user = p->uri->Username();
            return std::string(user.Ptr(), user.Length());
        }
        std::vector<std::string> events;
    } watch;
    Ovra::Events::Connect(list->sigParticipantAdded, &watch, &Watch::added);
    Ovra::Events::Connect(list->sigParticipantRemoved, &watch, &Watch::removed);

    EXPECT_TRUE(list->addParticipant(bob));
    EXPECT_TRUE(list->addParticipant(carol));
    EXPECT_TRUE(watch.events.empty());  // queued
    EXPECT_EQ(list->participants.Count(), 2u);
    EXPECT_EQ(list->getParticipant(0u).Raw(), bob.Raw());
    EXPECT_EQ(list->getParticipant(1u).Raw(), carol.Raw());
    EXPECT_TRUE(list->getParticipant(2u).isNull());
    EXPECT_EQ(list->getParticipant(uri("sip:carol@example.test")).Raw(), carol.Raw());
    EXPECT_TRUE(list->getParticipant(uri("sip:dave@example.test")).isNull());
    EXPECT_TRUE(list->Contains(uri("sip:bob@example.test")));
    EXPECT_FALSE(list->Contains(uri("sip:dave@example.test")));

    EXPECT_TRUE(list->removeParticipant(bob));
    EXPECT_TRUE(list->removeParticipant(participant("sip:bob@example.test")));  // another object
    EXPECT_EQ(list->participants.Count(), 1u);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watch.events.size() == 3; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(watch.events, std::vector<std::string>({"+bob", "+carol", "-bob"}));
}
