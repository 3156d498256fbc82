// A page-mode chat's SMS through our stack to kamailio's smsops as the SMS
// centre (templates/smsops.cfg): kamailio reads the frame the chat built.
#include <string>

#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/service_test.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Pager::ChatPtr;
using Ovra::Sip::Pager::MessengerPtr;
using Ovra::Sip::Pager::OutgoingMessagePtr;

class Outcomes : public Ovra::Events::Object {
public:
    void onOutcome(SmartPtr<Ovra::IM::OutgoingMessagePtr>) { ++count; }
    int count = 0;
};

class PagerSmsCentre : public Interop::ServiceTest {};

TEST_F(PagerSmsCentre, KamailioReadsTheChatsSms) {
    const Interop::KamailioState state = Interop::KamailioState::load();
    ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
    ASSERT_TRUE(startDriver(state.sipPort));
    Ovra::Sip::ServerSettings& settings = driver.stack()->m_ServerSettings;
    settings.setSMSCenterUri(Interop::bytes("sip:smsc@127.0.0.1:" + std::to_string(state.sipPort)));
    settings.setSMSCenterNumber(Bytes("4412"));

    SmartPtr<MessengerPtr> messenger(new MessengerPtr(Bytes("ignored"), 0xA7));
    messenger->Initialize(driver.stack());
    SmartPtr<ChatPtr> chat(static_cast<ChatPtr*>(messenger->initializeChat().Raw()));
    SmartPtr<Ovra::IM::ParticipantPtr> peer(new Ovra::IM::ParticipantPtr);
    peer->m_Uri = Ovra::Sip::parseUri(Bytes("tel:1234"));
    Ovra::Container::List<SmartPtr<Ovra::IM::ParticipantPtr>> participants;
    participants.Append(peer);
    ASSERT_TRUE(chat->Open(participants, Bytes(), false, false));

    SmartPtr<OutgoingMessagePtr> sms(static_cast<OutgoingMessagePtr*>(chat->createNewOutgoingMessage(true).Raw()));
    sms->setBody(Bytes("Hi"));
    sms->setTo(peer->m_Uri);
    Outcomes outcomes;
    Ovra::Events::Connect(sms->sigSuccess, &outcomes, &Outcomes::onOutcome);
    Ovra::Events::Connect(sms->sigFailed, &outcomes, &Outcomes::onOutcome);
    ASSERT_TRUE(sms->Send());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return chat->m_Queue.isEmpty(); }, 10000)) << state.logTail();
    EXPECT_EQ(200, sms->getErrorCode());
    const std::string marker = "SMSREAD ci=" + Interop::str(sms->m_CallId) + " ";
    const std::string log = state.logTail();
    const size_t at = log.find(marker);
    ASSERT_NE(std::string::npos, at) << log;
    EXPECT_EQ("rp-type=0 rp-ref=0 rp-dest=4412 tp-type=1 tp-ref=1 tp-dest=1234 coding=4 validity=167",
              log.substr(at + marker.size(), log.find('\n', at) - at - marker.size()));
    // Its acknowledgement is still to come.
    TestSupport::spinFor(50);
    EXPECT_EQ(0, outcomes.count);
    EXPECT_EQ(1u, chat->m_PendingSmsAcks.Count());
    chat->m_PendingSmsAcks.Clear();
    chat->Close();
    driver.stop();
}

}  // namespace
