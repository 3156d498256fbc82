// Page-mode messaging through kamailio (templates/pager.cfg, shared by the
// cases, each with users of its own): two of our stacks registered there,
// msilo's store and delivery, smsops as SMS centre both ways.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/pager_role.h"
#include "tests/interop/driver/registration_role.h"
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
using Ovra::Sip::Pager::ChatPtr;
using Ovra::Sip::Pager::OutgoingMessagePtr;
using TestSupport::spinUntil;

// One user's stack, registration and page-mode role.
class User {
public:
    // The pager role and the aor exist once this has returned true; when the driver does not
    // start, both stay unset. The index picks an account of the state, so 3 needs at least four of
    // them.
    bool start(const Interop::KamailioState& state, int index, unsigned short firstPort) {
        const Interop::Description d = Interop::kamailioUser(state, static_cast<size_t>(index), firstPort);
        if (!driver.start(d)) return false;
        pager.reset(new Interop::PagerRole(driver));
        aor = "sip:" + d.user + "@" + state.domain;
        return true;
    }
    bool registerThere() {
        registration.reset(new Interop::RegistrationRole(driver));
        return registration->registerAndWait();
    }
    // The roles were built on the driver, so they go before it stops. Resetting an empty pointer
    // does nothing, which lets TearDown call this for a user that was never started or registered,
    // as second in SmsCentreBothWays.
    void stop() {
        pager.reset();
        registration.reset();
        driver.stop();
    }

    // Declared ahead of the roles: members are destroyed in reverse order, and both roles are
    // constructed from the driver.
    Interop::Driver driver;
    std::unique_ptr<Interop::PagerRole> pager;
    std::unique_ptr<Interop::RegistrationRole> registration;
    std::string aor;
};

class PagerThroughKamailio : public Interop::InteropTest {
protected:
    void SetUp() override {
        Interop::InteropTest::SetUp();
        state = Interop::KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        // The cases index accounts 0 to 3, so a smaller state has to stop here, before a test body
        // runs.
        ASSERT_GE(state.users.size(), 4u);
        for (const auto& account : state.users) addSecret(account.second);
    }
    void TearDown() override {
        first.stop();
        second.stop();
        Interop::InteropTest::TearDown();
    }
    Interop::KamailioState state;
    // Ports apart from those of the fixture, so that both stacks can run at the same time.
    TestSupport::PortBlock secondBlock;
    User first;
    User second;
};

TEST_F(PagerThroughKamailio, TwoStacksChat) {
    ASSERT_TRUE(first.start(state, 0, ports.first()));
    ASSERT_TRUE(second.start(state, 1, secondBlock.first()));
    ASSERT_TRUE(first.registerThere()) << state.logTail();
    ASSERT_TRUE(second.registerThere()) << state.logTail();
    for (User* u : {&first, &second}) u->driver.stack()->m_ServerSettings.setIsComposingPager(true);

    // With true the far side sees a CPIM envelope, as the check on seen[0] shows;
    // StoredForAnOfflineUser passes false and its receiver sees the bare text.
    SmartPtr<ChatPtr> chat = first.pager->open(second.aor, true);
    Ovra::Container::List<Bytes> wanted;
    wanted.Append(Bytes("positive-delivery"));
    // Built by hand instead of through pager->send, because the disposition request has to be on
    // the message before it leaves. For the same reason watch comes ahead of Send: the role then
    // follows the message from its first signal on.
    SmartPtr<OutgoingMessagePtr> hello(static_cast<OutgoingMessagePtr*>(chat->createNewOutgoingMessage(false).Raw()));
    hello->setBody(Bytes("hello"));
    hello->setTo(Ovra::Sip::parseUri(bytes(second.aor)));
    hello->setDispositionNotifications(wanted);
    first.pager->watch(hello);
    ASSERT_TRUE(hello->Send());
    ASSERT_TRUE(second.pager->saw("message " + first.aor + " hello")) << second.pager->seenText() << state.logTail();
    // The new chat's subject is the MESSAGE's text, here the CPIM envelope.
    EXPECT_EQ(0u, second.pager->seen[0].find("new " + first.aor + " From: <" + first.aor + ">")) << second.pager->seen[0];
    ASSERT_FALSE(second.pager->messages.empty());
    EXPECT_EQ(str(hello->getId()), str(second.pager->messages[0]->getId()));
    ASSERT_EQ(1u, second.pager->messages[0]->getDispositionNotifications().Count());
    EXPECT_EQ("positive-delivery", str(second.pager->messages[0]->getDispositionNotifications()[0]));

    chat->sendTypingNotification(true);
    ASSERT_TRUE(second.pager->saw("typing")) << second.pager->seenText();

    // The answer goes out through the chat that the incoming message created on second's side, not
    // through a newly opened one.
    SmartPtr<ChatPtr> reply(static_cast<ChatPtr*>(second.pager->chats[0].Raw()));
    second.pager->send(reply, "hi");
    ASSERT_TRUE(first.pager->saw("message " + second.aor + " hi")) << first.pager->seenText() << state.logTail();

    chat->sendDispositionNotification(Bytes("bob-1"), Ovra::Date(), Ovra::IMDN::ImdnDisplay, false);
    ASSERT_TRUE(second.pager->saw("notification message/imdn+xml")) << second.pager->seenText() << state.logTail();
}

TEST_F(PagerThroughKamailio, StoredForAnOfflineUser) {
    ASSERT_TRUE(first.start(state, 2, ports.first()));
    ASSERT_TRUE(first.registerThere()) << state.logTail();
    // No other case here registers account 3, and second starts after the 202 has been checked.
    // The message therefore finds no contact made by these cases and has to be stored.
    const std::string dave = "sip:" + state.users.at(3).first + "@" + state.domain;
    SmartPtr<ChatPtr> chat = first.pager->open(dave, false);
    SmartPtr<OutgoingMessagePtr> hello = first.pager->send(chat, "hello");
    ASSERT_TRUE(first.pager->saw("success")) << first.pager->seenText() << state.logTail();
    // In SIP a 202 means accepted but not yet delivered, which tells storing from a 200 given by
    // the recipient's own stack.
    EXPECT_EQ(202, hello->getErrorCode());

    ASSERT_TRUE(second.start(state, 3, secondBlock.first()));
    ASSERT_TRUE(second.registerThere()) << state.logTail();
    ASSERT_TRUE(second.pager->saw("new " + first.aor + " hello")) << second.pager->seenText() << state.logTail();
}

TEST_F(PagerThroughKamailio, SmsCentreBothWays) {
    // This case does without a registration: the SMS goes to kamailio's port through the centre
    // URI, and the later delivery names the stack's own address and port.
    ASSERT_TRUE(first.start(state, 0, ports.first()));
    Ovra::Sip::ServerSettings& settings = first.driver.stack()->m_ServerSettings;
    const std::string centre = "sip:smsc@127.0.0.1:" + std::to_string(state.sipPort);
    settings.setSMSCenterUri(bytes(centre));
    settings.setSMSCenterNumber(Bytes("4412"));

    SmartPtr<ChatPtr> chat = first.pager->open("tel:1234", false);
    SmartPtr<OutgoingMessagePtr> sms = first.pager->send(chat, "Hi", true);
    ASSERT_TRUE(first.pager->saw("success")) << first.pager->seenText() << state.logTail();
    EXPECT_TRUE(log.contains("Received sms/ip"));
    // Matching on this message's Call-ID keeps the SMS lines of other messages in the same log
    // from satisfying the check. The rp-type 0 is RP-DATA on its way from the phone to the
    // network.
    EXPECT_NE(std::string::npos, state.logTail().find("SMSREAD ci=" + str(sms->m_CallId) + " rp-type=0"))
        << state.logTail();

    // An SMS-DELIVER of kamailio's, acknowledged by our RP-ACK. The sending
    // chat is closed first: an open chat with the same peer would take it.
    chat->Close();
    state.tmStart("MESSAGE", "sip:deliver@127.0.0.1:" + std::to_string(state.sipPort),
                  "X-Deliver-To: sip:" + state.users.at(0).first + "@127.0.0.1:" +
                      std::to_string(first.driver.sipPort()) + "\r\n");
    ASSERT_TRUE(first.pager->saw("new tel:1234 Hi")) << first.pager->seenText() << state.logTail();
    // Once the transaction has finished, kamailio has answered the RP-ACK, so its log can be read.
    // The rp-type 2 is an acknowledgement towards the network, and rp-ref 5 is the reference it
    // confirms.
    ASSERT_TRUE(spinUntil([&] { return log.contains("Transaction for RP-ACK ok."); }, 10000));
    EXPECT_NE(std::string::npos, state.logTail().find("rp-type=2 rp-ref=5")) << state.logTail();
}

}  // namespace
