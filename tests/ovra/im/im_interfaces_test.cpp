#include "ovra/im/im_interfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::IM::ChatPtr;
using Ovra::IM::IncomingMessagePtr;
using Ovra::IM::MessengerPtr;
using Ovra::IM::OutgoingMessagePtr;
using Ovra::IM::ParticipantPtr;
using Ovra::IM::ParticipantsPtr;
using Ovra::Sip::UriPtr;
using Ovra::Test::LogCapture;
using ParticipantList = Ovra::Container::List<SmartPtr<ParticipantPtr> >;

namespace {

// Each class overrides only what the interface leaves pure.
class PlainChat : public ChatPtr {
public:
    bool Open(const ParticipantList&, const Bytes&, bool, bool) override { return true; }
    bool Close() override { return true; }
    bool Accept() override { return true; }
    bool Reject() override { return true; }
    bool Ignore() override { return true; }
    void sendTypingNotification(bool) override {}
    SmartPtr<OutgoingMessagePtr> createNewOutgoingMessage(bool) override {
        return SmartPtr<OutgoingMessagePtr>();
    }
    bool isOpen() const override { return false; }
    Bytes getSubject() const override { return Bytes(); }
};

class PlainIncoming : public IncomingMessagePtr {
public:
    const Ovra::Date& getTimestamp() const override { return m_Date; }
    Bytes getContentType() const override { return Bytes(); }
    Bytes getSubject() const override { return Bytes(); }
    const Bytes& getContent() const override { return m_Content; }
    void reservedHook1() override {}
    void reservedHook2() override {}
    const SmartPtr<UriPtr>& getSender() const override { return m_Sender; }

private:
    Ovra::Date m_Date;
    Bytes m_Content;
    SmartPtr<UriPtr> m_Sender;
};

class PlainOutgoing : public OutgoingMessagePtr {
public:
    const Ovra::Date& getTimestamp() const override { return m_Date; }
    Bytes getContentType() const override { return Bytes(); }
    Bytes getSubject() const override { return Bytes(); }
    int32_t State() const override { return 4; }
    void setBody(const Bytes&) override {}
    void setContentType(const Bytes&) override {}
    void setSubject(const Bytes&) override {}
    void setTo(const UriRef&) override {}
    void setFrom(const UriRef&) override {}
    bool Send() override { return false; }
    UriRef getTo() const override { return m_Recipient; }
    int32_t getErrorCode() const override { return m_ErrorCode; }
    int32_t getIsDisplayError() const override { return m_IsDisplayError; }
    Bytes getStatusLineText() const override { return m_StatusLineText; }
    void setDeliveryReport(bool) override {}
    void setDispositionNotifications(Ovra::Container::List<Bytes>) override {}

private:
    Ovra::Date m_Date;
};

class PlainMessenger : public MessengerPtr {
public:
    ChatRef initializeChat() override { return ChatRef(new PlainChat); }
};

SmartPtr<UriPtr> uri(const char* user) {
    SmartPtr<UriPtr> u = new UriPtr;
    u->setPrefix(Bytes::Use("sip"));
    u->setUsername(Bytes::Use(user));
    u->setDomain(Bytes::Use("example.com"));
    return u;
}

SmartPtr<ParticipantPtr> participant(SmartPtr<UriPtr> address) {
    SmartPtr<ParticipantPtr> p = new ParticipantPtr;
    p->m_Uri = address;
    return p;
}

TEST(ImInterfaces, ChatDefaults) {
    SmartPtr<ChatPtr> chat = new PlainChat;
    EXPECT_EQ(chat->m_State, ChatPtr::ChatState::Closed);
    ASSERT_FALSE(chat->m_Participants.isNull());
    EXPECT_EQ(chat->m_Participants->m_List.Count(), 0u);
    EXPECT_TRUE(chat->m_AssertedIdentities.isEmpty());
    EXPECT_FALSE(chat->setMaximumIncomingMessageSize(100));
    EXPECT_EQ(chat->getMaximumOutgoingMessageSize(), 0u);
    EXPECT_FALSE(chat->isTypingActive());
    EXPECT_FALSE(chat->isGroupChat());
    EXPECT_FALSE(chat->isSMSMessage());
    EXPECT_TRUE(chat->getInviteId().isEmpty());
    EXPECT_TRUE(chat->SMSMessage().isEmpty());
    const Ovra::CPIM::Message cpim = chat->getCpimMsg();
    EXPECT_TRUE(cpim.From.isNull());
    EXPECT_TRUE(cpim.To.isNull());
    EXPECT_TRUE(cpim.Content.isEmpty());
    EXPECT_TRUE(cpim.MessageId.isEmpty());
    EXPECT_TRUE(cpim.DispositionNotification.isEmpty());
    EXPECT_TRUE(chat->getGroupChatId().isNull());
    SmartPtr<ParticipantsPtr> others = new ParticipantsPtr;
    EXPECT_FALSE(chat->addParticipants(others));
    EXPECT_FALSE(chat->removeParticipants(others));
    chat->sendDispositionNotification(Bytes::Use("id"), Ovra::Date(), Ovra::IMDN::ImdnDelivery,
                                      true);
    // The very list, so that implementations can fill it.
    EXPECT_EQ(&chat->getPAssertedIdentities(), &chat->m_AssertedIdentities);
    chat->getPAssertedIdentities().Append(
        SmartPtr<Ovra::Sip::UriHeaderPtr>(new Ovra::Sip::UriHeaderPtr));
    EXPECT_EQ(chat->m_AssertedIdentities.Count(), 1u);
}

TEST(ImInterfaces, MessageAndMessengerDefaults) {
    SmartPtr<IncomingMessagePtr> incoming = new PlainIncoming;
    EXPECT_EQ(incoming->getDirection(), 1);
    EXPECT_TRUE(incoming->getHash().isEmpty());
    EXPECT_TRUE(incoming->getId().isEmpty());
    EXPECT_TRUE(incoming->getContentDisposition().isEmpty());
    EXPECT_TRUE(incoming->SMSMessage().isEmpty());
    EXPECT_FALSE(incoming->isSMSMessage());
    EXPECT_TRUE(incoming->getDispositionNotifications().isEmpty());
    const Ovra::Date none;
    EXPECT_EQ(incoming->getDateTime().asEpoch(true), none.asEpoch(true));
    EXPECT_EQ(incoming->getDateTime().getYear(), none.getYear());

    SmartPtr<OutgoingMessagePtr> outgoing = new PlainOutgoing;
    EXPECT_EQ(outgoing->getDirection(), 2);
    EXPECT_TRUE(outgoing->getId().isEmpty());
    outgoing->setHash(Bytes::Use("hash"));
    EXPECT_TRUE(outgoing->m_Recipient.isNull());
    EXPECT_EQ(outgoing->m_ErrorCode, 0);
    EXPECT_EQ(outgoing->m_IsDisplayError, 0);
    EXPECT_TRUE(outgoing->m_StatusLineText.isEmpty());
    EXPECT_TRUE(outgoing->m_MessageId.isEmpty());

    // Both directions seen through the common base.
    SmartPtr<Ovra::IM::MessagePtr> base = incoming.Raw();
    EXPECT_EQ(base->getDirection(), 1);
    base = outgoing.Raw();
    EXPECT_EQ(base->getDirection(), 2);

    SmartPtr<MessengerPtr> messenger = new PlainMessenger;
    EXPECT_EQ(messenger->reservedQuery1(), 0);
    EXPECT_EQ(messenger->reservedQuery2(), 0);
    EXPECT_EQ(messenger->reservedQuery3(), 0);
    EXPECT_TRUE(messenger->rejoinGChat(uri("room")).isNull());
}

TEST(ImInterfaces, OnlyTheChatLogsItsLife) {
    LogCapture log;
    {
        SmartPtr<MessengerPtr> messenger = new PlainMessenger;
        SmartPtr<IncomingMessagePtr> incoming = new PlainIncoming;
        SmartPtr<OutgoingMessagePtr> outgoing = new PlainOutgoing;
        SmartPtr<ParticipantsPtr> list = new ParticipantsPtr;
        SmartPtr<ParticipantPtr> member = new ParticipantPtr;
    }
    EXPECT_TRUE(log.lines().empty());
    {
        SmartPtr<ChatPtr> chat = new PlainChat;
        ASSERT_EQ(log.lines().size(), 1u);
    }
    const std::vector<Ovra::Test::CapturedLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("ChatPtr()"), std::string::npos) << lines[0].message;
    EXPECT_EQ(lines[0].message.find("~ChatPtr()"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[1].message.find("~ChatPtr()"), std::string::npos) << lines[1].message;
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, LogCapture::info());
        EXPECT_EQ(line.logger, "AppLogger");
        EXPECT_NE(line.message.find("ovra/im/im_interfaces"), std::string::npos) << line.message;
    }
}

TEST(ImInterfaces, NamesTheChatStates) {
    const char* const names[] = {"Closed", "Evaluating", "Answering", "Opening", "Negotiating",
                                 "Open",   "Closing",    "End",       "UNKNOWN"};
    for (int state = 0; state <= 8; ++state) EXPECT_STREQ(ChatPtr::StateName(state), names[state]);
    EXPECT_STREQ(ChatPtr::StateName(1000), "UNKNOWN");
    EXPECT_STREQ(ChatPtr::StateName(-1), "UNKNOWN");
}

// Records what a participant list and its members announce, in order.
class ListWatcher : public Ovra::Events::Object {
public:
    explicit ListWatcher(const SmartPtr<ParticipantsPtr>& list) {
        Ovra::Events::Connect(list->sigParticipantAdded, this, &ListWatcher::added);
        Ovra::Events::Connect(list->sigParticipantModified, this, &ListWatcher::modified);
    }
    void watch(const SmartPtr<ParticipantPtr>& p) {
        Ovra::Events::Connect(p->sigContactModified, this, &ListWatcher::contactModified);
    }
    void added(SmartPtr<ParticipantsPtr>, SmartPtr<ParticipantPtr> p) {
        events.push_back({"added", p.Raw()});
    }
    void modified(SmartPtr<ParticipantsPtr>, SmartPtr<ParticipantPtr> p) {
        events.push_back({"list modified", p.Raw()});
    }
    void contactModified(SmartPtr<ParticipantPtr> p) {
        events.push_back({"contact modified", p.Raw()});
    }

    struct Event {
        std::string what;
        const ParticipantPtr* who;
        bool operator==(const Event& o) const { return what == o.what && who == o.who; }
    };
    std::vector<Event> events;
};

class ParticipantListTest : public ::testing::Test {
protected:
    Ovra::Test::EventsEnvironment environment;
    SmartPtr<ParticipantsPtr> list = new ParticipantsPtr;
};

TEST_F(ParticipantListTest, FindsByUriValueAndByIndex) {
    EXPECT_TRUE(list->getParticipant(0u).isNull());
    const SmartPtr<ParticipantPtr> alice = participant(uri("alice"));
    const SmartPtr<ParticipantPtr> nobody = participant(SmartPtr<UriPtr>());
    list->addParticipant(alice);
    list->addParticipant(nobody);
    EXPECT_EQ(list->getParticipant(0u).Raw(), alice.Raw());
    EXPECT_EQ(list->getParticipant(1u).Raw(), nobody.Raw());
    EXPECT_TRUE(list->getParticipant(2u).isNull());

    const struct {
        const char* name;
        SmartPtr<UriPtr> address;
        const ParticipantPtr* found;
    } cases[] = {
        {"another object of the same value", uri("alice"), alice.Raw()},
        {"another value", uri("bob"), nullptr},
        {"an empty URI finds the empty one", SmartPtr<UriPtr>(), nobody.Raw()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list->getParticipant(c.address).Raw(), c.found);
        EXPECT_EQ(list->Contains(participant(c.address)), c.found != nullptr);
    }

    // An empty URI never equals a set one.
    SmartPtr<ParticipantsPtr> onlyAlice = new ParticipantsPtr;
    onlyAlice->addParticipant(alice);
    EXPECT_FALSE(onlyAlice->Contains(participant(SmartPtr<UriPtr>())));
    EXPECT_TRUE(onlyAlice->getParticipant(SmartPtr<UriPtr>()).isNull());
}

TEST_F(ParticipantListTest, AddsDuplicatesAndAnnouncesEachOnALaterTurn) {
    ListWatcher watcher(list);
    const SmartPtr<ParticipantPtr> alice = participant(uri("alice"));
    EXPECT_TRUE(list->addParticipant(alice));
    EXPECT_TRUE(list->addParticipant(alice));
    EXPECT_EQ(list->m_List.Count(), 2u);
    EXPECT_TRUE(watcher.events.empty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.events.size() == 2; }));
    EXPECT_EQ(watcher.events[0], (ListWatcher::Event{"added", alice.Raw()}));
    EXPECT_EQ(watcher.events[1], (ListWatcher::Event{"added", alice.Raw()}));
}

TEST_F(ParticipantListTest, ReportsModificationsOnlyOfTheVeryObject) {
    const SmartPtr<ParticipantPtr> alice = participant(uri("alice"));
    list->addParticipant(alice);
    TestSupport::spinFor(20);
    ListWatcher watcher(list);
    EXPECT_TRUE(list->contactModified(participant(uri("alice"))));
    EXPECT_TRUE(list->contactModified(participant(uri("bob"))));
    TestSupport::spinFor(50);
    EXPECT_TRUE(watcher.events.empty());

    EXPECT_TRUE(list->contactModified(alice));
    EXPECT_TRUE(watcher.events.empty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.events.size() == 1; }));
    EXPECT_EQ(watcher.events[0], (ListWatcher::Event{"list modified", alice.Raw()}));
}

TEST_F(ParticipantListTest, ATypingTimeoutReachesTheListFromTheLoop) {
    const SmartPtr<ParticipantPtr> alice = participant(uri("alice"));
    list->addParticipant(alice);
    TestSupport::spinFor(20);
    ListWatcher watcher(list);
    watcher.watch(alice);

    SmartPtr<Ovra::IsComposing::InfoPtr> info =
        new Ovra::IsComposing::InfoPtr(uri("alice"), Bytes::Use("text/plain"), 1);
    alice->setIsComposing(info);
    EXPECT_TRUE(alice->m_IsComposing->isActive());

    // Called as the indication's signal calls it: nothing happens inside.
    alice->cbIsComposingTimeout(info);
    EXPECT_TRUE(watcher.events.empty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.events.size() == 2; }));
    EXPECT_EQ(watcher.events[0], (ListWatcher::Event{"contact modified", alice.Raw()}));
    EXPECT_EQ(watcher.events[1], (ListWatcher::Event{"list modified", alice.Raw()}));
    watcher.events.clear();

    // The real expiry after one second, through the event loop.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return watcher.events.size() == 2; }, 5000));
    EXPECT_EQ(watcher.events[0], (ListWatcher::Event{"contact modified", alice.Raw()}));
    EXPECT_EQ(watcher.events[1], (ListWatcher::Event{"list modified", alice.Raw()}));
    EXPECT_EQ(alice->m_IsComposing.Raw(), info.Raw());
    EXPECT_FALSE(alice->m_IsComposing->isActive());

    alice->setIsComposing(SmartPtr<Ovra::IsComposing::InfoPtr>());
    EXPECT_TRUE(alice->m_IsComposing.isNull());
}

}  // namespace
