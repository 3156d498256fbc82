// A chat between two of our clients, each with a SIP stack, an MSRP stack
// and a messenger, registered at kamailio (templates/im.cfg, shared by the
// cases, each with users of its own), which record-routes the dialog.
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/registration_role.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"

namespace {

using Interop::bytes;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using State = Ovra::IM::ChatPtr::ChatState;
using ChatRef = SmartPtr<Ovra::IM::ChatPtr>;
using MsrpChatRef = SmartPtr<Ovra::Sip::Msrp::ChatPtr>;
using Participants = Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>>;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// One client: its stack and registration, MSRP stack and messenger, and
// what its chats reported.
class Client : public Ovra::Events::Object {
public:
    bool start(const Interop::KamailioState& state, int index, const TestSupport::PortBlock& block) {
        Interop::Description d;
        d.user = state.users.at(static_cast<size_t>(index)).first;
        d.password = state.users.at(static_cast<size_t>(index)).second;
        d.serverPort = state.sipPort;
        d.firstPort = block.first();
        if (!driver.start(d)) return false;
        aor = "sip:" + d.user + "@" + state.domain;
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(Ovra::Net::createFactory(), block.port(5), 2048, 0, false, Bytes("use_sdp_c"), 0);
        messenger = new Ovra::Sip::Msrp::MessengerPtr;
        if (!messenger->Initialize(driver.stack(), msrp)) return false;
        Ovra::Events::Connect(messenger->sigNewChat, this, &Client::onNewChat);
        registration.reset(new Interop::RegistrationRole(driver));
        return registration->initialize() &&
               registration->registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>()) &&
               registration->waitFor("registered", 10000);
    }
    void stop() {
        chats.clear();
        spinFor(50);
        messenger = nullptr;
        msrp = nullptr;
        registration.reset();
        driver.stop();
    }
    void watch(Ovra::IM::ChatPtr& chat) {
        Ovra::Events::Connect(chat.sigOpened, this, &Client::onOpened);
        Ovra::Events::Connect(chat.sigClosed, this, &Client::onClosed);
    }
    void onNewChat(ChatRef chat, Participants) {
        chats.push_back(MsrpChatRef(static_cast<Ovra::Sip::Msrp::ChatPtr*>(chat.Raw())));
        watch(*chat.Raw());
    }
    void onOpened(ChatRef) { events.push_back("opened"); }
    void onClosed(ChatRef, int status) { events.push_back("closed " + std::to_string(status)); }

    Interop::Driver driver;
    std::unique_ptr<Interop::RegistrationRole> registration;
    SmartPtr<Ovra::Msrp::StackPtr> msrp;
    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> messenger;
    std::vector<MsrpChatRef> chats;
    std::vector<std::string> events;
    std::string aor;
};

class ChatThroughKamailio : public Interop::InteropTest {
protected:
    void SetUp() override {
        Interop::InteropTest::SetUp();
        state = Interop::KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        ASSERT_GE(state.users.size(), 2u);
        for (const auto& account : state.users) addSecret(account.second);
    }
    void TearDown() override {
        first.stop();
        second.stop();
        Interop::InteropTest::TearDown();
    }
    Interop::KamailioState state;
    TestSupport::PortBlock secondBlock;
    Client first;
    Client second;
};

TEST_F(ChatThroughKamailio, AOneToOneChatOpensOnBothSidesAndOurCloseEndsThePeers) {
    ASSERT_TRUE(first.start(state, 0, ports)) << state.logTail();
    ASSERT_TRUE(second.start(state, 1, secondBlock)) << state.logTail();

    MsrpChatRef opened(static_cast<Ovra::Sip::Msrp::ChatPtr*>(first.messenger->initializeChat().Raw()));
    first.watch(*opened.Raw());
    SmartPtr<Ovra::IM::ParticipantPtr> peer(new Ovra::IM::ParticipantPtr);
    peer->m_Uri = Ovra::Sip::parseUri(bytes(second.aor));
    ASSERT_TRUE(opened->Open(Participants() << peer, Bytes("hello"), false, false));

    ASSERT_TRUE(spinUntil([&] { return !second.chats.empty(); }, 10000)) << state.logTail();
    const MsrpChatRef answered = second.chats.front();
    ASSERT_EQ(1u, answered->m_Participants->m_List.Count());
    EXPECT_EQ(first.aor, str(answered->m_Participants->m_List[0]->m_Uri->toString(false)));
    EXPECT_EQ(State::Evaluating, answered->m_State);
    EXPECT_EQ("hello", str(answered->getSubject()));
    ASSERT_TRUE(answered->Accept());

    ASSERT_TRUE(spinUntil([&] { return opened->isOpen() && answered->isOpen(); }, 10000))
        << state.logTail();
    // Our offer said actpass; the answerer took the active role and
    // connected to the offerer's listener.
    ASSERT_EQ(1u, first.msrp->m_Connections.Count());
    ASSERT_EQ(1u, second.msrp->m_Connections.Count());
    EXPECT_EQ(first.msrp->m_Port,
              second.msrp->m_Connections[0]->socket()->remoteAddress().getPort());
    EXPECT_EQ(first.msrp->m_Port, first.msrp->m_Connections[0]->socket()->localAddress().getPort());

    EXPECT_TRUE(opened->Close());
    ASSERT_TRUE(spinUntil([&] { return answered->m_State == State::Closed; }, 10000)) << state.logTail();
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"opened"}), first.events);
    EXPECT_EQ((std::vector<std::string>{"opened", "closed 0"}), second.events);
    EXPECT_EQ(State::Closed, opened->m_State);
    ASSERT_TRUE(spinUntil(
        [&] { return first.msrp->m_Connections.isEmpty() && second.msrp->m_Connections.isEmpty(); },
        5000));
    opened = nullptr;
}

}  // namespace
