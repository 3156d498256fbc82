// A chat between two of our clients, each with a SIP stack, an MSRP stack
// and a messenger, registered at kamailio (templates/im.cfg, shared by the
// cases, each with users of its own), which record-routes the dialog.
#include <memory>
#include <string>
#include <vector>

#include "ovra/date/date.h"
#include "ovra/imdn/imdn.h"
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
#include "tests/interop/support/chat_talk.h"
#include "tests/interop/support/driver_test.h"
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
        const Interop::Description d = Interop::kamailioUser(state, static_cast<size_t>(index), block.first());
        if (!driver.start(d)) return false;
        aor = "sip:" + d.user + "@" + state.domain;
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(Ovra::Net::createFactory(), block.port(5), 2048, 0, false, Bytes("use_sdp_c"), 0);
        messenger = new Ovra::Sip::Msrp::MessengerPtr;
        if (!messenger->Initialize(driver.stack(), msrp)) return false;
        Ovra::Events::Connect(messenger->sigNewChat, this, &Client::onNewChat);
        Ovra::Events::Connect(driver.stack()->incomingRequestFilter, this, &Client::onRequest);
        registration.reset(new Interop::RegistrationRole(driver));
        return registration->registerAndWait();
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
        talk.watch(chat);
    }
    // Page-mode MESSAGEs reaching the stack: Request-URI and body.
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr> request, bool&) {
        if (request.isNull() || request->getMethod() != "MESSAGE") return;
        pages.push_back(str(request->getUri()->toString(false)) + "\n" + str(request->getBody()));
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
    Interop::ChatTalk talk;
    std::vector<std::string> pages;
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

// Successes and failures of the messages we send.
class Sent : public Ovra::Events::Object {
public:
    using MessageRef = SmartPtr<Ovra::IM::OutgoingMessagePtr>;
    void watch(const MessageRef& m) {
        Ovra::Events::Connect(m->sigSuccess, this, &Sent::onSuccess);
        Ovra::Events::Connect(m->sigFailed, this, &Sent::onFailed);
    }
    void onSuccess(MessageRef m) { outcomes.push_back("success " + str(m->getId())); }
    void onFailed(MessageRef m) { outcomes.push_back("failed " + str(m->getId())); }
    std::vector<std::string> outcomes;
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

TEST_F(ChatThroughKamailio, MessagesTypingAndNotificationsGoBothWaysWithAndWithoutCpim) {
    // Users of its own: the cases run side by side on one kamailio.
    ASSERT_GE(state.users.size(), 4u);
    ASSERT_TRUE(first.start(state, 2, ports)) << state.logTail();
    ASSERT_TRUE(second.start(state, 3, secondBlock)) << state.logTail();
    for (Client* c : {&first, &second}) c->driver.stack()->m_ServerSettings.setIsComposing1to1(true);

    for (const bool cpim : {false, true}) {
        SCOPED_TRACE(cpim ? "CPIM for every chat" : "plain");
        for (Client* c : {&first, &second}) {
            c->messenger->m_ChatSettings.cpimForAllChats = cpim;
            c->chats.clear();
            c->talk.events.clear();
            c->pages.clear();
        }
        MsrpChatRef opened(static_cast<Ovra::Sip::Msrp::ChatPtr*>(first.messenger->initializeChat().Raw()));
        first.watch(*opened.Raw());
        SmartPtr<Ovra::IM::ParticipantPtr> peer(new Ovra::IM::ParticipantPtr);
        peer->m_Uri = Ovra::Sip::parseUri(bytes(second.aor));
        ASSERT_TRUE(opened->Open(Participants() << peer, Bytes(), false, false));
        ASSERT_TRUE(spinUntil([&] { return !second.chats.empty(); }, 10000)) << state.logTail();
        const MsrpChatRef answered = second.chats.front();
        ASSERT_TRUE(answered->Accept()) << static_cast<int>(answered->m_State);
        ASSERT_TRUE(spinUntil([&] { return opened->isOpen() && answered->isOpen(); }, 10000))
            << state.logTail();

        // Typing shows on the other side and clears with the message.
        opened->sendTypingNotification(true);
        ASSERT_TRUE(spinUntil([&] { return second.talk.has("composing " + first.aor + " true"); }, 10000));
        const SmartPtr<Ovra::IM::ParticipantPtr> typist = answered->m_Participants->getParticipant(0u);
        ASSERT_FALSE(typist->m_IsComposing.isNull());

        Sent sent;
        auto say = [&](const MsrpChatRef& from, Client& by, Client& to, const std::string& text) {
            const SmartPtr<Ovra::IM::OutgoingMessagePtr> m = from->createNewOutgoingMessage(false);
            if (m.isNull()) return Bytes();
            m->setContentType(Bytes("text/plain"));
            m->setBody(bytes(text));
            m->setFrom(Ovra::Sip::parseUri(bytes(by.aor)));
            m->setTo(Ovra::Sip::parseUri(bytes(to.aor)));
            sent.watch(m);
            return m->Send() ? m->getId() : Bytes();
        };
        const Bytes toSecond = say(opened, first, second, "hello second");
        ASSERT_FALSE(toSecond.isEmpty());
        EXPECT_FALSE(opened->isTypingActive());
        ASSERT_TRUE(spinUntil([&] { return second.talk.has("completed text/plain hello second"); }, 10000))
            << state.logTail();
        EXPECT_TRUE(second.talk.has("message " + first.aor));
        EXPECT_TRUE(typist->m_IsComposing.isNull());
        // Only the plain path tells of the end of typing.
        EXPECT_EQ(!cpim, second.talk.has("composing " + first.aor + " false"));
        const Bytes toFirst = say(answered, second, first, "hello first");
        ASSERT_FALSE(toFirst.isEmpty());
        ASSERT_TRUE(spinUntil([&] { return first.talk.has("completed text/plain hello first"); }, 10000));
        EXPECT_TRUE(first.talk.has("message " + second.aor));
        ASSERT_TRUE(spinUntil([&] { return sent.outcomes.size() == 2; }, 10000));
        EXPECT_EQ((std::vector<std::string>{"success " + str(toSecond), "success " + str(toFirst)}),
                  sent.outcomes);

        // A delivery notification inside the chat, a display one by MESSAGE.
        Ovra::Date when;
        when.now(true);
        answered->sendDispositionNotification(toSecond, when, Ovra::IMDN::ImdnDelivery, true);
        ASSERT_TRUE(spinUntil([&] { return first.talk.has("imdn 0 " + str(toSecond)); }, 10000))
            << state.logTail();
        answered->sendDispositionNotification(toSecond, when, Ovra::IMDN::ImdnDisplay, false);
        ASSERT_TRUE(spinUntil([&] { return !first.pages.empty(); }, 10000)) << state.logTail();
        const std::string& page = first.pages.front();
        EXPECT_NE(std::string::npos, page.find("\nTo: <" + first.aor + ">\r\n")) << page;
        EXPECT_NE(std::string::npos, page.find("imdn.Message-ID: " + str(toSecond) + "\r\n")) << page;
        EXPECT_NE(std::string::npos, page.find("display-notification")) << page;

        EXPECT_TRUE(opened->Close());
        ASSERT_TRUE(spinUntil([&] { return answered->m_State == State::Closed; }, 10000)) << state.logTail();
        ASSERT_TRUE(spinUntil(
            [&] { return first.msrp->m_Connections.isEmpty() && second.msrp->m_Connections.isEmpty(); },
            5000));
    }
}

}  // namespace
