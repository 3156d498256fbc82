#include <gtest/gtest.h>

#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/stack.h"
#include "ovra/sms/sms.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sip::Pager;
using Core::Refcounting::SmartPtr;

namespace {

// Messenger and chat that say when they are destroyed.
struct Destroyed {
    bool messenger = false;
    bool chat = false;
};

class ProbeMessenger : public MessengerPtr {
public:
    explicit ProbeMessenger(Destroyed& flags) : MessengerPtr(Bytes("5550"), 0xA7), m_Flags(flags) {}
    ~ProbeMessenger() override { m_Flags.messenger = true; }

private:
    Destroyed& m_Flags;
};

class ProbeChat : public ChatPtr {
public:
    explicit ProbeChat(Destroyed& flags) : ChatPtr(0xA7), m_Flags(flags) {}
    ~ProbeChat() override { m_Flags.chat = true; }

private:
    Destroyed& m_Flags;
};

Container::List<SmartPtr<IM::ParticipantPtr> > one(const SmartPtr<IM::ParticipantPtr>& p) {
    Container::List<SmartPtr<IM::ParticipantPtr> > list;
    list.Append(p);
    return list;
}

class PagerRegistry : public ::testing::Test {
protected:
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    Destroyed destroyed;
};

TEST_F(PagerRegistry, HoldsEachChatOnce) {
    SmartPtr<MessengerPtr> messenger(new MessengerPtr(Bytes("5550"), 0xA7));
    SmartPtr<ChatPtr> chat(new ProbeChat(destroyed));
    messenger->RegisterChat(chat.Raw());
    messenger->RegisterChat(chat.Raw());
    EXPECT_EQ(messenger->m_Chats.Count(), 1u);
    EXPECT_EQ(chat->ReferenceCount(), 2u);

    SmartPtr<ChatPtr> stranger(new ChatPtr(0));
    messenger->UnregisterChat(stranger.Raw());
    EXPECT_EQ(stranger->ReferenceCount(), 1u);
    EXPECT_EQ(messenger->m_Chats.Count(), 1u);

    // The registry's reference was the last one: the chat goes with it.
    chat = nullptr;
    EXPECT_FALSE(destroyed.chat);
    messenger->UnregisterChat(messenger->m_Chats[0]);
    EXPECT_TRUE(destroyed.chat);
    EXPECT_TRUE(messenger->m_Chats.isEmpty());
    messenger->UnregisterChat(nullptr);
}

TEST_F(PagerRegistry, ABoundChatKeepsItsMessengerAlive) {
    SmartPtr<MessengerPtr> messenger(new ProbeMessenger(destroyed));
    SmartPtr<IM::ChatPtr> chat = messenger->initializeChat();
    MessengerPtr* raw = messenger.Raw();
    messenger = nullptr;
    EXPECT_FALSE(destroyed.messenger);
    EXPECT_EQ(static_cast<ChatPtr*>(chat.Raw())->m_Context, raw);
    chat = nullptr;
    EXPECT_TRUE(destroyed.messenger);
}

TEST_F(PagerRegistry, CloseUnregistersAndReleases) {
    SmartPtr<MessengerPtr> messenger(new ProbeMessenger(destroyed));
    SmartPtr<ChatPtr> chat(new ProbeChat(destroyed));
    ASSERT_TRUE(chat->Initialize(messenger.Raw(), {}, false, Bytes()));
    EXPECT_EQ(messenger->ReferenceCount(), 2u);
    messenger->RegisterChat(chat.Raw());

    EXPECT_TRUE(chat->Close());
    EXPECT_TRUE(messenger->m_Chats.isEmpty());
    EXPECT_EQ(chat->m_Context, nullptr);
    EXPECT_EQ(messenger->ReferenceCount(), 1u);
    EXPECT_EQ(chat->ReferenceCount(), 1u);
    EXPECT_TRUE(chat->Close());  // a second time changes nothing

    // Reject and Ignore close as well; isOpen stays as it was.
    for (bool reject : {true, false}) {
        SmartPtr<ChatPtr> other(new ChatPtr(1));
        other->Initialize(messenger.Raw(), {}, false, Bytes());
        other->m_Open = true;
        messenger->RegisterChat(other.Raw());
        EXPECT_TRUE(reject ? other->Reject() : other->Ignore());
        EXPECT_TRUE(messenger->m_Chats.isEmpty());
        EXPECT_EQ(messenger->ReferenceCount(), 1u);
        EXPECT_TRUE(other->isOpen());
    }

    // The registry's reference may be the chat's last: Close leaves nothing.
    SmartPtr<ChatPtr> last(new ProbeChat(destroyed));
    destroyed.chat = false;
    last->Initialize(messenger.Raw(), {}, false, Bytes());
    messenger->RegisterChat(last.Raw());
    ChatPtr* lastRaw = last.Raw();
    last = nullptr;
    EXPECT_FALSE(destroyed.chat);
    lastRaw->Close();
    EXPECT_TRUE(destroyed.chat);
    EXPECT_EQ(messenger->ReferenceCount(), 1u);
}

TEST_F(PagerRegistry, ConstructionAndBinding) {
    SmartPtr<MessengerPtr> messenger(new MessengerPtr(Bytes("5550"), 0xA7));
    EXPECT_FALSE(messenger->m_SmsParser.isNull());
    EXPECT_TRUE(messenger->Sipstack().isNull());
    EXPECT_TRUE(messenger->m_Chats.isEmpty());
    EXPECT_EQ(messenger->m_IgnoredSmsUser, "5550");
    EXPECT_EQ(messenger->m_ValidityPeriod, 0xA7);

    EXPECT_TRUE(messenger->Initialize(SmartPtr<Sip::StackPtr>()));
    EXPECT_EQ(log.count("!ss.isNull()"), 1u);
    EXPECT_EQ(log.count("BUG sipstack is 0"), 1u);
    EXPECT_TRUE(messenger->Sipstack().isNull());

    SmartPtr<Sip::StackPtr> stack(new Sip::StackPtr);
    EXPECT_TRUE(messenger->Initialize(stack));
    EXPECT_EQ(messenger->Sipstack().Raw(), stack.Raw());

    const SmartPtr<IM::ChatPtr> made = messenger->initializeChat();
    ASSERT_FALSE(made.isNull());
    auto* chat = dynamic_cast<ChatPtr*>(made.Raw());
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->isOpen());
    EXPECT_FALSE(chat->isSMSMessage());
    EXPECT_TRUE(chat->getSubject().isEmpty());
    EXPECT_TRUE(chat->m_Participants->m_List.isEmpty());
    EXPECT_EQ(chat->m_Context, messenger.Raw());
    EXPECT_EQ(chat->m_ValidityPeriod, 0xA7);
    EXPECT_FALSE(chat->isGroupChat());
    EXPECT_TRUE(messenger->m_Chats.isEmpty());

    EXPECT_TRUE(messenger->rejoinGChat(SmartPtr<Sip::UriPtr>()).isNull());
    EXPECT_EQ(messenger->reservedQuery1(), 0);
    EXPECT_EQ(messenger->reservedQuery2(), 0);
    EXPECT_EQ(messenger->reservedQuery3(), 0);
}

TEST_F(PagerRegistry, InitializeBindsOnlyToAMessenger) {
    SmartPtr<ChatPtr> chat(new ChatPtr(9));
    SmartPtr<IM::ParticipantPtr> peer(new IM::ParticipantPtr);
    EXPECT_FALSE(chat->Initialize(nullptr, one(peer), true, Bytes("Hi")));
    EXPECT_TRUE(chat->isSMSMessage());
    EXPECT_EQ(chat->getSubject(), "Hi");
    EXPECT_EQ(chat->SMSMessage(), "Hi");
    EXPECT_TRUE(chat->m_Participants->m_List.isEmpty());
    EXPECT_EQ(chat->m_Context, nullptr);

    SmartPtr<MessengerPtr> messenger(new MessengerPtr(Bytes(), 0));
    EXPECT_TRUE(chat->Initialize(messenger.Raw(), one(peer), false, Bytes("x")));
    ASSERT_EQ(chat->m_Participants->m_List.Count(), 1u);
    EXPECT_EQ(chat->m_Participants->m_List[0].Raw(), peer.Raw());
    EXPECT_FALSE(chat->isSMSMessage());
}

}  // namespace
