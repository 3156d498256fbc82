// The MSRP messenger and the chat life cycle, on a SIP stack whose server is
// a UDP peer of the test and an MSRP stack on the same port block. The chat
// part's reports are played by emitting its signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ovra/imdn/imdn.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriheader.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::IM::ChatPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaType;
using State = Ovra::IM::ChatPtr::ChatState;
using ChatRef = SmartPtr<ChatPtr>;
using MsrpChatRef = SmartPtr<Ovra::Sip::Msrp::ChatPtr>;
using ParticipantRef = SmartPtr<Ovra::IM::ParticipantPtr>;
using Participants = Ovra::Container::List<ParticipantRef>;
using TestSupport::spinFor;
using TestSupport::spinUntil;

SmartPtr<UriPtr> uri(const std::string& text) { return Ovra::Sip::parseUri(bytes(text)); }

// The status decides how the group tests see a member. A listed member with 1 or 2 can be removed,
// one with 0 or 4 cannot; one with 3 is not invited again, one with 0 is.
ParticipantRef participant(const std::string& text, uint32_t status = 0) {
    ParticipantRef p(new Ovra::IM::ParticipantPtr);
    p->m_Uri = uri(text);
    p->m_Status = status;
    return p;
}

// A null URI becomes an empty text, so a comparison against an expected URI fails with a readable
// message instead of following a null pointer.
std::string text(const SmartPtr<UriPtr>& u) { return u.isNull() ? "" : str(u->toString(false)); }

// The first header line of that name, any case, or an empty text.
std::string headerLine(const std::string& message, const std::string& name) {
    // The search runs on a lowered copy of the same length, so an offset found there is also valid
    // in the original message. The cast to unsigned char is needed because tolower is undefined
    // for negative values other than EOF.
    std::string lowered = message;
    for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The leading CRLF ties the name to the start of a line, and the colon ends it. So "Refer-To"
    // matches neither a longer header name nor the same word inside a value, and the request line
    // is never matched.
    std::string key = "\r\n" + name + ":";
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const size_t at = lowered.find(key);
    if (at == std::string::npos) return std::string();
    // Skips the CRLF that the key began with and stops before the next one. With the key at 40 and
    // the next CRLF at 58, this takes 16 characters from 42, the length of "Refer-Sub: false". If
    // no CRLF follows, the count wraps to a huge value and substr stops at the end of the message.
    return message.substr(at + 2, message.find("\r\n", at + 2) - at - 2);
}

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
// Callers must choose a needle that is not part of some other expected text.
size_t occurrences(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// What a chat reported, in order.
class ChatHeard : public Ovra::Events::Object {
public:
    // The handlers run from the event loop, not inside the call that emits, so a test has to spin
    // before it reads the events. The recorded texts do not name the chat; when several chats are
    // watched, clear the events between them.
    void watch(ChatPtr& chat) {
        Ovra::Events::Connect(chat.sigProgress, this, &ChatHeard::onProgress);
        Ovra::Events::Connect(chat.sigOpened, this, &ChatHeard::onOpened);
        Ovra::Events::Connect(chat.sigClosed, this, &ChatHeard::onClosed);
    }
    void onProgress(ChatRef) { events.push_back("progress"); }
    void onOpened(ChatRef) { events.push_back("opened"); }
    void onClosed(ChatRef, int status) { events.push_back("closed " + std::to_string(status)); }
    std::vector<std::string> events;
};

// Collects the messenger's announcements in two parallel vectors: lists[i] holds the participants
// that came with chats[i]. The stored references keep the announced chats alive until the vector
// is cleared.
class NewChats : public Ovra::Events::Object {
public:
    void onNewChat(ChatRef chat, Participants participants) {
        chats.push_back(chat);
        lists.push_back(participants);
    }
    std::vector<ChatRef> chats;
    std::vector<Participants> lists;
};

// Sets up both stacks and a bound messenger for each test. Chats must end up in the chats vector,
// and sessions made by the test in the sessions vector, because TearDown closes what it finds
// there.
class MsrpChatTest : public StackFixture {
protected:
    static constexpr const char* kService = "sip:conference-factory@127.0.0.1";
    static constexpr const char* kFocus = "sip:chat-1234@127.0.0.1";

    // The settings are filled in before start(). Tests that need another value later write to the
    // running stack's m_ServerSettings instead.
    void SetUp() override {
        StackFixture::SetUp();
        settings.setSipDomain(Bytes("127.0.0.1"));
        // Short, so that an unanswered INVITE times out soon (timer B).
        settings.setSipTimerT1(10);
        settings.setSipTimerT2(40);
        settings.setGroupChatServiceUri(Bytes(kService));
        // The same tag is expected later in the Accept-Contact and Contact headers of the REFER
        // requests.
        settings.setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes("+g.oma.sip-im"));
        ASSERT_TRUE(start());
        Ovra::Sip::Identity identity;
        identity.setUri(uri("sip:alice@127.0.0.1"));
        stack->setIdentity(identity);
        // The last argument, 65536, is the chat message limit that the messenger later reports and
        // hands to its chats.
        ASSERT_TRUE(msrp->Initialize(factory, ports.port(kServerOffset - 1), 1024, 4096, true,
                                     Bytes("use_msrp_path"), 65536));
        messenger = new Ovra::Sip::Msrp::MessengerPtr;
        ASSERT_TRUE(messenger->Initialize(stack, msrp));
        Ovra::Events::Connect(messenger->sigNewChat, &newChats, &NewChats::onNewChat);
    }
    // The order matters: collect the INVITE sessions, close the chats, wait for the INVITEs, drop
    // the chats, close the test's own sessions, let queued events run, and let go of the messenger
    // and the stacks last.
    void TearDown() override {
        // Nobody answers our INVITEs here: their cancelled INVITE sessions
        // finish when timer B runs out; their closing timers run at once.
        for (MsrpChatRef& chat : chats)
            if (!chat->m_Session.isNull() && !chat->m_Session->m_Session.isNull() &&
                std::none_of(invites.begin(), invites.end(), [&](const SmartPtr<Ovra::Sip::Dialogs::SessionPtr>& i) {
                    // Skips a session that opening() has already recorded, so each one is waited
                    // for and released once. Chats that a test opened directly with Open() get
                    // into the list here, and this must happen while they still have their
                    // m_Session.
                    return i.Raw() == chat->m_Session->m_Session.Raw();
                }))
                invites.push_back(chat->m_Session->m_Session);
        for (MsrpChatRef& chat : chats) chat->Close();
        // Timer B is 64 times T1, so 640 for a T1 of 10, well inside the limit of 3000. The result
        // is not checked: a session that does not finish costs time but does not fail the test.
        for (auto& invite : invites)
            spinUntil([&] { return invite->m_State == Ovra::Sip::Dialogs::Finished; }, 3000);
        for (auto& invite : invites) SipTest::release(invite);
        invites.clear();
        chats.clear();
        // These references would otherwise keep announced chats alive, and with them the messenger
        // that each chat holds.
        newChats.chats.clear();
        for (SmartPtr<MediaSessionPtr>& session : sessions) session->Close();
        sessions.clear();
        // Signals still in the queue get to run while the messenger and both stacks exist.
        spinFor(20);
        messenger = nullptr;
        msrp = nullptr;
        StackFixture::TearDown();
    }

    // Chats made here are closed by TearDown and watched by heard. Chats from rejoinGChat() or
    // from an announcement are not watched, and the test must add them to chats itself.
    MsrpChatRef chat() {
        const ChatRef made = messenger->initializeChat();
        // The cast is unchecked and relies on the messenger making chats of this type. The
        // reference count lives in the object, so the new pointer shares it with the one it was
        // made from.
        chats.push_back(MsrpChatRef(static_cast<Ovra::Sip::Msrp::ChatPtr*>(made.Raw())));
        heard.watch(*chats.back().Raw());
        return chats.back();
    }
    // A session of ours whose chat part waits for the user, as an incoming
    // chat offer leaves it.
    SmartPtr<MediaSessionPtr> waitingSession(bool group = false) {
        SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
        // EXPECT is used in the helpers that return a value, because gtest's ASSERT macros need a
        // function that returns void.
        EXPECT_TRUE(session->Initialize(stack, uri("sip:bob@127.0.0.1")));
        sessions.push_back(session);
        SmartPtr<Ovra::Sip::Dialogs::ChatPtr> part = session->createChat();
        if (group) {
            part->setGroupChat(true);
            part->setGroupChatId(uri(kFocus));
            part->setGroupChatInitiator(uri("sip:carol@127.0.0.1"));
        }
        // Set by hand, as no offer was really received. This is the state that cbIncomingMedia()
        // looks for; a part in one of the other states tested below is left alone.
        part->m_State = MediaPartState::WaitingForFeedback;
        return session;
    }
    // The extra text comes right after the Contact line, so it must consist of whole header lines
    // that each end in CRLF.
    SmartPtr<Ovra::Sip::RequestPtr> invite(const std::string& extra = "") {
        SmartPtr<Ovra::Sip::MessagePtr> m = MediaTest::parseMessage(
            "INVITE sip:alice@127.0.0.1 SIP/2.0\r\n"
            "Via: SIP/2.0/UDP 127.0.0.1:5999;branch=z9hG4bK-1\r\n"
            "From: <sip:bob@127.0.0.1>;tag=1\r\nTo: <sip:alice@127.0.0.1>\r\n"
            "Call-ID: chat-1\r\nCSeq: 1 INVITE\r\nContact: <sip:bob@127.0.0.1:5999>\r\n" +
                extra,
            "");
        return SmartPtr<Ovra::Sip::RequestPtr>(static_cast<Ovra::Sip::RequestPtr*>(m.Raw()));
    }
    // Follows the pointer unchecked. A chat fresh from initializeChat() has no part yet;
    // rejoinGChat(), a successful Open() or setPending() gives it one.
    Ovra::Sip::Dialogs::ChatPtr& part(const MsrpChatRef& c) { return *c->m_Chat.Raw(); }
    // The part's signals carry a counted pointer to the part as their first argument, so a test
    // that plays them needs this form.
    SmartPtr<Ovra::Sip::Dialogs::ChatPtr> partRef(const MsrpChatRef& c) { return c->m_Chat; }
    // An outgoing one-to-one chat in Opening.
    MsrpChatRef opening() {
        MsrpChatRef c = chat();
        // The address carries the server peer's port, and that peer does not answer, so the chat
        // stays in Opening until the test plays the next report.
        EXPECT_TRUE(c->Open(Participants() << participant(peer()), Bytes("hi"), false, false));
        EXPECT_EQ(State::Opening, c->m_State);
        // The INVITE session is recorded at once and not just in TearDown, because a test may drop
        // its chat or clear the chats vector before then. The null checks are there because a
        // failed EXPECT does not stop the helper.
        if (!c->m_Session.isNull() && !c->m_Session->m_Session.isNull())
            invites.push_back(c->m_Session->m_Session);
        return c;
    }
    std::string peer() const { return "sip:bob@127.0.0.1:" + std::to_string(serverPort()); }
    // The next new request the server peer receives.
    std::string nextRequest() {
        std::string t;
        // An empty text means that nothing arrived in time. A test that expects silence therefore
        // waits for the whole 2000.
        return uas.next(t, 2000) ? t : std::string();
    }

    SmartPtr<Ovra::Msrp::StackPtr> msrp{new Ovra::Msrp::StackPtr};
    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> messenger;
    UasPeer uas{server};
    NewChats newChats;
    ChatHeard heard;
    std::vector<MsrpChatRef> chats;
    // INVITE sessions of our chats, let go of at the end.
    std::vector<SmartPtr<Ovra::Sip::Dialogs::SessionPtr>> invites;
    // Sessions of the test's own, closed at the end.
    std::vector<SmartPtr<MediaSessionPtr>> sessions;
};

// ---- messenger ----

TEST_F(MsrpChatTest, MessengerWithoutAStackRefusesAndLogsWhichIsMissing) {
    // Each case leaves out one stack or both, and lists the assertions that must show up in the
    // log.
    struct Case {
        bool sip, msrp;
        std::vector<std::string> logged;
    };
    // In the last case both assertions are expected, so the check of the second stack must still
    // run after the first has failed.
    const std::vector<Case> cases = {
        {false, true, {"Assertion '!ss.isNull()' failed: \"BUG sipstack is 0\""}},
        {true, false, {"Assertion '!ms.isNull()' failed: \"BUG msrpstack is 0\""}},
        {false, false,
         {"Assertion '!ss.isNull()' failed: \"BUG sipstack is 0\"",
          "Assertion '!ms.isNull()' failed: \"BUG msrpstack is 0\""}},
    };
    for (const Case& c : cases) {
        // SetUp has already initialised a messenger, which logged the maximum message size.
        // Without clearing, the check below that this line is absent would fail.
        log.clear();
        SmartPtr<Ovra::Sip::Msrp::MessengerPtr> m(new Ovra::Sip::Msrp::MessengerPtr);
        EXPECT_FALSE(m->Initialize(c.sip ? stack : SmartPtr<Ovra::Sip::StackPtr>(),
                                   c.msrp ? msrp : SmartPtr<Ovra::Msrp::StackPtr>()));
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_FALSE(log.contains("Maximum message size set to"));
        // A failed call stores nothing, not even the stack that was given.
        EXPECT_TRUE(m->Sipstack().isNull());
        EXPECT_TRUE(m->Msrpstack().isNull());
    }
}

TEST_F(MsrpChatTest, ChatSettingsAreTheStacksWithItsMaximumChatMessageSize) {
    EXPECT_TRUE(log.contains("Maximum message size set to 65536"));
    // Everything but the maximum size is compared with the MSRP stack's own settings; the maximum
    // is the chat limit given to the stack's Initialize() in SetUp.
    const Ovra::Msrp::ConnectionSettings& s = messenger->m_ChatSettings;
    EXPECT_EQ(65536, s.maxMessageSize);
    EXPECT_EQ(msrp->m_Settings.defaultChunkSize, s.defaultChunkSize);
    EXPECT_EQ(msrp->m_Settings.maxChunkSize, s.maxChunkSize);
    EXPECT_EQ(msrp->m_Settings.cpimForAllChats, s.cpimForAllChats);
    EXPECT_EQ(msrp->m_Settings.connectionPolicy, s.connectionPolicy);
    EXPECT_EQ(msrp->m_Settings.matchBySessionId, s.matchBySessionId);
    EXPECT_EQ(stack.Raw(), messenger->Sipstack().Raw());
    EXPECT_EQ(msrp.Raw(), messenger->Msrpstack().Raw());
    // A new chat starts with the messenger's limit as its own.
    EXPECT_EQ(65536, chat()->m_Settings.maxMessageSize);
}

TEST_F(MsrpChatTest, NewChatsAreDistinctClosedAndEmpty) {
    const MsrpChatRef a = chat();
    const MsrpChatRef b = chat();
    EXPECT_NE(a.Raw(), b.Raw());
    for (const MsrpChatRef& c : {a, b}) {
        EXPECT_EQ(State::Closed, c->m_State);
        EXPECT_FALSE(c->isOpen());
        EXPECT_FALSE(c->isGroupChat());
        EXPECT_TRUE(c->getSubject().isEmpty());
        EXPECT_EQ(0u, c->m_Participants->m_List.Count());
        EXPECT_TRUE(c->getInviteId().isEmpty());
        EXPECT_TRUE(c->m_Session.isNull());
        // The context is the messenger itself. The count of 3 below is made up of the fixture's
        // pointer and one for each of a and b.
        EXPECT_EQ(messenger.Raw(), c->m_Context);
    }
    // Each chat holds the messenger.
    EXPECT_EQ(3u, messenger->ReferenceCount());
}

// Unlike initializeChat(), rejoining creates the session and its chat part right away, so the
// group chat id can be read before Open(). Asking twice for the same URI gives two separate chats.
TEST_F(MsrpChatTest, RejoinPreparesTheGroupChatAndStaysClosed) {
    const ChatRef made = messenger->rejoinGChat(uri(kFocus));
    const MsrpChatRef a(static_cast<Ovra::Sip::Msrp::ChatPtr*>(made.Raw()));
    // The temporary returned by rejoinGChat() lives until the end of this statement, and by then b
    // holds a reference of its own.
    const MsrpChatRef b(static_cast<Ovra::Sip::Msrp::ChatPtr*>(messenger->rejoinGChat(uri(kFocus)).Raw()));
    chats.push_back(a);
    chats.push_back(b);
    EXPECT_NE(a.Raw(), b.Raw());
    EXPECT_EQ(State::Closed, a->m_State);
    EXPECT_TRUE(a->isGroupChat());
    EXPECT_EQ(kFocus, text(a->getGroupChatId()));
    ASSERT_FALSE(a->m_Session.isNull());
    EXPECT_EQ(MediaType::GroupChat, a->m_Session->getType());
    EXPECT_EQ(msrp.Raw(), part(a).m_MsrpStack.Raw());
    EXPECT_EQ(messenger->m_ChatSettings.maxMessageSize, part(a).m_Settings.maxMessageSize);
    EXPECT_TRUE(a->getInviteId().isEmpty());
}

TEST_F(MsrpChatTest, AWaitingChatOfferBecomesOneChatAnnouncedQueued) {
    SmartPtr<MediaSessionPtr> session = waitingSession();
    Ovra::CPIM::Message cpim;
    cpim.From = uri("sip:bob@127.0.0.1");
    cpim.Content = Bytes("first words");
    session->m_CpimMessage = cpim;
    // The callback is called directly, with a session prepared by hand, so the outcome depends on
    // the part's state, the CPIM message stored in the session and the headers of the INVITE.
    messenger->cbIncomingMedia(session, uri("sip:bob@127.0.0.1"),
                               invite("P-Asserted-Identity: <sip:bob@127.0.0.1>\r\n"
                                      "P-Asserted-Identity: <tel:+15550100>\r\n"),
                               Bytes());
    EXPECT_TRUE(newChats.chats.empty()) << "announced during the call";
    // The part gets its MSRP stack during the call, before the application hears of the chat.
    EXPECT_EQ(msrp.Raw(), session->getChat()->m_MsrpStack.Raw());
    ASSERT_TRUE(spinUntil([&] { return !newChats.chats.empty(); }, 1000));
    // Spins on after the first announcement, so that a second one would be noticed by the count
    // below.
    spinFor(20);
    ASSERT_EQ(1u, newChats.chats.size());
    const MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(newChats.chats[0].Raw()));
    chats.push_back(c);
    EXPECT_EQ(State::Evaluating, c->m_State);
    EXPECT_EQ(session.Raw(), c->m_Session.Raw());
    ASSERT_EQ(1u, newChats.lists[0].Count());
    EXPECT_EQ("sip:bob@127.0.0.1", text(newChats.lists[0][0]->m_Uri));
    ASSERT_EQ(1u, c->m_Participants->m_List.Count());
    // The announced participant is the same object that the chat keeps, not a copy, so changes to
    // one are seen through the other.
    EXPECT_EQ(newChats.lists[0][0].Raw(), c->m_Participants->m_List[0].Raw());
    // Both P-Asserted-Identity lines are kept, in the order of the headers, which puts the tel URI
    // at index 1.
    ASSERT_EQ(2u, c->getPAssertedIdentities().Count());
    EXPECT_EQ("tel:+15550100", text(c->getPAssertedIdentities()[1]->getUri()));
    EXPECT_EQ("first words", str(c->getCpimMsg().Content));
    EXPECT_EQ("sip:bob@127.0.0.1", text(c->getCpimMsg().From));
    EXPECT_TRUE(c->getInviteId().isEmpty());
    EXPECT_TRUE(log.contains("MSRP Chat: state from Closed to Evaluating"));
}

TEST_F(MsrpChatTest, AGroupChatInvitationNamesItsInitiatorOnly) {
    // The INVITE comes from bob, while the part names carol as the initiator. The participant list
    // must hold carol alone.
    messenger->cbIncomingMedia(waitingSession(true), uri("sip:bob@127.0.0.1"), invite(), Bytes());
    ASSERT_TRUE(spinUntil([&] { return !newChats.chats.empty(); }, 1000));
    const MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(newChats.chats[0].Raw()));
    chats.push_back(c);
    ASSERT_EQ(1u, newChats.lists[0].Count());
    EXPECT_EQ("sip:carol@127.0.0.1", text(newChats.lists[0][0]->m_Uri));
    ASSERT_EQ(1u, c->m_Participants->m_List.Count());
    EXPECT_TRUE(c->isGroupChat());
    EXPECT_EQ(kFocus, text(c->getGroupChatId()));
    // This INVITE was built without extra headers, so there is no asserted identity to take over.
    EXPECT_TRUE(c->getPAssertedIdentities().isEmpty());
}

TEST_F(MsrpChatTest, SessionsWithoutAWaitingChatPartAreLeftAlone) {
    // This session never gets a chat part, so the callback must cope with a session that has none.
    SmartPtr<MediaSessionPtr> call(new MediaSessionPtr);
    ASSERT_TRUE(call->Initialize(stack, uri("sip:bob@127.0.0.1")));
    sessions.push_back(call);
    messenger->cbIncomingMedia(call, uri("sip:bob@127.0.0.1"), invite(), Bytes());
    for (MediaPartState state : {MediaPartState::Active, MediaPartState::Deciding,
                                 MediaPartState::Updating, MediaPartState::Pending,
                                 MediaPartState::End}) {
        SmartPtr<MediaSessionPtr> session = waitingSession();
        session->getChat()->m_State = state;
        messenger->cbIncomingMedia(session, uri("sip:bob@127.0.0.1"), invite(), Bytes());
        // The callback returns before it touches the part, which would otherwise have been given
        // the MSRP stack.
        EXPECT_TRUE(session->getChat()->m_MsrpStack.isNull());
    }
    spinFor(50);
    EXPECT_TRUE(newChats.chats.empty());
    // No chat may even be made and dropped again. The text is also contained in "~ChatPtr()", so a
    // destructor's log line would be caught too.
    EXPECT_FALSE(log.contains("ChatPtr()"));
}

// ---- opening ----

TEST_F(MsrpChatTest, OneParticipantOpensAOneToOneChat) {
    const MsrpChatRef c = opening();
    ASSERT_FALSE(c->m_Session.isNull());
    EXPECT_EQ(MediaType::OneToOneChat, c->m_Session->getType());
    EXPECT_FALSE(c->isGroupChat());
    // The last argument of Open() ends up in m_SendCpim: false for this chat, true for the second
    // one below.
    EXPECT_FALSE(c->m_Session->m_SendCpim);
    EXPECT_TRUE(c->m_Session->m_ConferenceResourceList.isEmpty());
    EXPECT_EQ(msrp.Raw(), part(c).m_MsrpStack.Raw());
    const size_t id = c->getInviteId().Length();
    EXPECT_GE(id, 21u);
    EXPECT_LE(id, 32u);
    EXPECT_TRUE(log.contains("MSRP Chat: state from Closed to Opening"));

    // Not while it is under way, and a second chat gets another invite id.
    EXPECT_FALSE(c->Open(Participants() << participant(peer()), Bytes(), false, false));
    // A second chat is used because the first one, now in Opening, refuses another Open().
    const MsrpChatRef d = chat();
    EXPECT_TRUE(d->Open(Participants() << participant(peer()), Bytes(), false, true));
    EXPECT_TRUE(d->m_Session->m_SendCpim);
    EXPECT_NE(str(c->getInviteId()), str(d->getInviteId()));
}

TEST_F(MsrpChatTest, OpenNeedsAMessengerWithBothStacks) {
    MsrpChatRef orphan(new Ovra::Sip::Msrp::ChatPtr);
    // Without a context Initialize() fails, and the chat stays usable enough to refuse Open() as
    // well, still in Closed.
    EXPECT_FALSE(orphan->Initialize(nullptr, Participants(), Ovra::Sip::Msrp::ChatPtr::IdentityList()));
    EXPECT_FALSE(orphan->Open(Participants() << participant(peer()), Bytes(), false, false));
    EXPECT_TRUE(log.contains("Assertion 'm_Context' failed: \"BUG\""));
    EXPECT_EQ(State::Closed, orphan->m_State);

    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> unbound(new Ovra::Sip::Msrp::MessengerPtr);
    // A messenger without stacks still hands out chats; the missing stacks are noticed when the
    // chat is opened, and both are logged.
    const ChatRef made = unbound->initializeChat();
    MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(made.Raw()));
    EXPECT_FALSE(c->Open(Participants() << participant(peer()), Bytes(), false, false));
    EXPECT_TRUE(log.contains("Assertion '!m_Context->Sipstack().isNull()' failed: \"BUG\""));
    EXPECT_TRUE(log.contains("Assertion '!m_Context->Msrpstack().isNull()' failed: \"BUG\""));
    EXPECT_EQ(State::Closed, c->m_State);
    EXPECT_TRUE(c->m_Session.isNull());
}

TEST_F(MsrpChatTest, NoParticipantsOpenNothing) {
    const MsrpChatRef c = chat();
    // Forcing a group chat does not help when the list is empty: no session is made and no invite
    // id is assigned.
    EXPECT_FALSE(c->Open(Participants(), Bytes("hi"), true, false));
    EXPECT_TRUE(log.contains("No participants"));
    EXPECT_EQ(State::Closed, c->m_State);
    EXPECT_TRUE(c->m_Session.isNull());
    EXPECT_TRUE(c->getInviteId().isEmpty());
}

TEST_F(MsrpChatTest, GroupChatsInviteTheServiceWithTheirResourceList) {
    struct Case {
        std::vector<std::string> given;
        bool force;
        size_t listed;
    };
    // Two given participants make a group chat, and so does a single one with force. The same URI
    // given twice still counts as two for that choice, though the chat itself lists it once.
    const std::vector<Case> cases = {
        {{"sip:bob@127.0.0.1", "sip:carol@127.0.0.1"}, false, 2},
        {{"sip:bob@127.0.0.1"}, true, 1},
        {{"sip:bob@127.0.0.1", "sip:bob@127.0.0.1"}, false, 1},
    };
    for (const Case& k : cases) {
        const MsrpChatRef c = chat();
        Participants given;
        for (const std::string& u : k.given) given.Append(participant(u));
        ASSERT_TRUE(c->Open(given, Bytes("topic"), k.force, false));
        EXPECT_EQ(State::Opening, c->m_State);
        EXPECT_EQ(MediaType::GroupChat, c->m_Session->getType());
        EXPECT_TRUE(c->isGroupChat());
        // The chat's own list drops duplicates, while the resource list sent to the service keeps
        // them. For bob given twice that means one participant and two entries.
        EXPECT_EQ(k.listed, c->m_Participants->m_List.Count());
        // Every given URI in order, duplicates kept.
        const std::string list = str(c->m_Session->m_ConferenceResourceList);
        EXPECT_EQ(k.given.size(), occurrences(list, "<entry ")) << list;
        size_t at = 0;
        for (const std::string& u : k.given) {
            // Searching on from the last match checks the order. A repeated URI may match at the
            // same place again, which is why the number of entries is checked separately above.
            // After a miss, at is npos and the later searches fail too.
            at = list.find(u, at);
            EXPECT_NE(std::string::npos, at) << u;
        }
        // Entries for the initial INVITE carry no method parameter, unlike those in the REFER
        // requests further down.
        EXPECT_EQ(std::string::npos, list.find("method=")) << list;
    }
}

TEST_F(MsrpChatTest, AnUnparsableServiceUriKeepsTheParticipants) {
    // The stack is already running, so its own settings are changed rather than the fixture's.
    stack->m_ServerSettings.setGroupChatServiceUri(Bytes("not a uri"));
    const MsrpChatRef c = chat();
    EXPECT_FALSE(c->Open(Participants() << participant("sip:bob@127.0.0.1")
                                        << participant("sip:carol@127.0.0.1"),
                         Bytes(), false, false));
    EXPECT_TRUE(log.contains("Invalid Group chat service uri"));
    EXPECT_EQ(State::Closed, c->m_State);
    // The participants are stored before the service URI is parsed and stay after the failure,
    // whereas the state and the invite id are left as they were.
    EXPECT_EQ(2u, c->m_Participants->m_List.Count());
    EXPECT_TRUE(c->getInviteId().isEmpty());
}

TEST_F(MsrpChatTest, AnEndedGroupChatReopensItsGroupChatUri) {
    const MsrpChatRef c = chat();
    ASSERT_TRUE(c->Open(Participants() << participant("sip:bob@127.0.0.1")
                                       << participant("sip:carol@127.0.0.1"),
                        Bytes(), false, false));
    // No answer arrives from a server here, so the test sets the group chat URI itself. It is what
    // makes the next Open() go to the group chat instead of the service.
    part(c).setGroupChatId(uri(kFocus));
    const Ovra::Bytes firstId = c->getInviteId();
    part(c).sigClosed(partRef(c), SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
    ASSERT_EQ(State::Closed, c->m_State);

    // Holding the old session keeps its address in use. Otherwise the new one could be allocated
    // at the same place and the comparison below would fail by chance.
    const SmartPtr<MediaSessionPtr> before = c->m_Session;
    ASSERT_TRUE(c->Open(Participants() << participant("sip:dave@127.0.0.1"), Bytes("x"), false, false));
    EXPECT_EQ(State::Opening, c->m_State);
    EXPECT_NE(before.Raw(), c->m_Session.Raw());
    EXPECT_EQ(kFocus, text(c->m_Session->m_RemoteParty->getUri()));
    EXPECT_EQ(MediaType::GroupChat, c->m_Session->getType());
    EXPECT_TRUE(c->m_Session->m_ConferenceResourceList.isEmpty());
    EXPECT_TRUE(c->isGroupChat());
    EXPECT_EQ(2u, c->m_Participants->m_List.Count()) << "the arguments are not used";
    // Reopening keeps the first invite id, as it continues the same group chat rather than
    // starting a new one.
    EXPECT_EQ(str(firstId), str(c->getInviteId()));
}

TEST_F(MsrpChatTest, ARejoinedChatOpensByInvitingTheGroupChat) {
    const MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(messenger->rejoinGChat(uri(kFocus)).Raw()));
    chats.push_back(c);
    // An empty list is accepted here because the chat already knows its group chat URI; compare
    // the refusal when a plain chat is opened without participants.
    ASSERT_TRUE(c->Open(Participants(), Bytes(), false, false));
    EXPECT_EQ(State::Opening, c->m_State);
    EXPECT_EQ(kFocus, text(c->m_Session->m_RemoteParty->getUri()));
    EXPECT_TRUE(c->getInviteId().isEmpty());
    EXPECT_FALSE(log.contains("No participants"));
}

// ---- life cycle ----

TEST_F(MsrpChatTest, TheChatPartsReportsMoveTheChat) {
    const MsrpChatRef c = opening();
    // CallDirect lets the chat handle the report within this statement, so its state can be
    // checked right after. What the chat tells the application in turn still goes through the
    // event queue.
    part(c).sigProgress(partRef(c), Ovra::Sip::Dialogs::ChatState::sInviting, Ovra::Events::CallDirect);
    EXPECT_EQ(State::Negotiating, c->m_State);
    EXPECT_EQ(0u, heard.events.size()) << "queued";
    part(c).m_Settings.peerMaxMessageSize = 777;
    // The peer's limit is already known to the part, but the chat answers 0 until it is Open.
    EXPECT_EQ(0u, c->getMaximumOutgoingMessageSize());
    part(c).sigOpened(partRef(c), Ovra::Events::CallDirect);
    EXPECT_EQ(State::Open, c->m_State);
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(777u, c->getMaximumOutgoingMessageSize());
    // Once the chat is open, its incoming limit is fixed and there is no offer left to accept.
    EXPECT_FALSE(c->setMaximumIncomingMessageSize(10));
    EXPECT_FALSE(c->Accept());
    // A repeated report is logged and dropped, so the application must not hear a second "opened".
    part(c).sigOpened(partRef(c), Ovra::Events::CallDirect);
    EXPECT_TRUE(log.contains("Ignoring cbOpened in state Open"));
    part(c).sigProgress(partRef(c), Ovra::Sip::Dialogs::ChatState::sActive, Ovra::Events::CallDirect);
    EXPECT_TRUE(log.contains("Ignoring cbProgress in state Open"));
    spinFor(20);
    EXPECT_EQ((std::vector<std::string>{"progress", "opened"}), heard.events);
    EXPECT_TRUE(log.contains("MSRP Chat: state from Opening to Negotiating"));
    EXPECT_TRUE(log.contains("MSRP Chat: state from Negotiating to Open"));
}

TEST_F(MsrpChatTest, ThePeersEndGivesTheStatusOfTheClosingResponse) {
    struct Case {
        std::string closing;  // empty: no message
        int status;
    };
    // Only a response has a status to pass on. Without a message, or with a request such as BYE,
    // the status is 0; with a 486 response it is 486.
    const std::vector<Case> cases = {
        {"", 0},
        {"BYE sip:alice@127.0.0.1 SIP/2.0\r\n", 0},
        {"SIP/2.0 486 Busy Here\r\n", 486},
    };
    for (const Case& k : cases) {
        heard.events.clear();
        const MsrpChatRef c = opening();
        ParticipantRef typing = c->m_Participants->m_List[0];
        // The member is marked as typing before the end, to show that closing clears the mark.
        typing->setIsComposing(SmartPtr<Ovra::IsComposing::InfoPtr>(new Ovra::IsComposing::InfoPtr(typing->m_Uri, Bytes("text/plain"), 120)));
        SmartPtr<Ovra::Sip::MessagePtr> m;
        if (!k.closing.empty())
            m = MediaTest::parseMessage(k.closing +
                                            "Via: SIP/2.0/UDP 127.0.0.1:5999;branch=z9hG4bK-2\r\n"
                                            "From: <sip:bob@127.0.0.1>;tag=1\r\n"
                                            "To: <sip:alice@127.0.0.1>;tag=2\r\n"
                                            "Call-ID: chat-2\r\nCSeq: 2 BYE\r\n",
                                        "");
        part(c).sigClosed(partRef(c), m, Ovra::Events::CallDirect);
        EXPECT_EQ(State::Closed, c->m_State);
        EXPECT_TRUE(typing->m_IsComposing.isNull());
        spinFor(20);
        EXPECT_EQ((std::vector<std::string>{"closed " + std::to_string(k.status)}), heard.events);
        EXPECT_TRUE(log.contains("MSRP Chat: state from Opening to Closing"));
        EXPECT_TRUE(log.contains("MSRP Chat: state from Closing to Closed"));
        // The two references left are c and the entry in chats. While under way, the chat also
        // holds one to itself, and the queued signal held another until it ran.
        EXPECT_EQ(2u, c->ReferenceCount()) << "its own reference is gone";
    }
}

TEST_F(MsrpChatTest, OurOwnEndsGiveNoClosedSignal) {
    using Op = bool (Ovra::Sip::Msrp::ChatPtr::*)();
    // Each case starts either with an opened outgoing chat or with an offer waiting for the user,
    // and ends it through the member function in op.
    struct Case {
        const char* name;
        bool incoming;
        Op op;
    };
    const std::vector<Case> cases = {
        {"Close open", false, &Ovra::Sip::Msrp::ChatPtr::Close},
        {"Reject", true, &Ovra::Sip::Msrp::ChatPtr::Reject},
        {"Ignore", true, &Ovra::Sip::Msrp::ChatPtr::Ignore},
        {"Close evaluating", true, &Ovra::Sip::Msrp::ChatPtr::Close},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        heard.events.clear();
        // The log is cleared for each case, so that the "Ignoring" line found below comes from
        // this case and not an earlier one.
        log.clear();
        MsrpChatRef c;
        if (k.incoming) {
            c = chat();
            SmartPtr<MediaSessionPtr> session = waitingSession();
            // Plays an incoming offer without the messenger and leaves the chat in Evaluating.
            ASSERT_TRUE(c->setPending(session, session->getChat()));
        } else {
            c = opening();
            part(c).sigOpened(partRef(c), Ovra::Events::CallDirect);
        }
        heard.events.clear();
        EXPECT_TRUE((c.Raw()->*k.op)());
        EXPECT_EQ(State::Closed, c->m_State);
        // The part may still report its end after the chat has closed itself. In Closed the report
        // is ignored, so the application gets no "closed" for an end it asked for.
        part(c).sigClosed(partRef(c), SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
        EXPECT_TRUE(log.contains("Ignoring cbClosed in state Closed"));
        // The chat has already ended, so the same operation is refused the second time.
        EXPECT_FALSE((c.Raw()->*k.op)());
        spinFor(20);
        // The "opened" of the outgoing case was still in the queue when the events were cleared,
        // and it arrives during the spin. It is taken out before checking that nothing else came.
        heard.events.erase(std::remove(heard.events.begin(), heard.events.end(), "opened"),
                           heard.events.end());
        EXPECT_EQ(std::vector<std::string>{}, heard.events);
    }
}

TEST_F(MsrpChatTest, AcceptAnswersOnlyAWaitingChat) {
    const MsrpChatRef c = chat();
    // In Closed there is nothing to answer or end, so all four operations report false.
    EXPECT_FALSE(c->Accept());
    EXPECT_FALSE(c->Reject());
    EXPECT_FALSE(c->Ignore());
    EXPECT_FALSE(c->Close());
    EXPECT_TRUE(c->setMaximumIncomingMessageSize(2000));
    EXPECT_EQ(2000, c->m_Settings.maxMessageSize);
    SmartPtr<MediaSessionPtr> session = waitingSession();
    ASSERT_TRUE(c->setPending(session, session->getChat()));
    // The limit set while Closed is handed to the part when the offer is attached. From then on
    // the chat refuses to change it, as the next line shows.
    EXPECT_EQ(2000, session->getChat()->m_Settings.maxMessageSize);
    EXPECT_FALSE(c->setMaximumIncomingMessageSize(3000));
    EXPECT_TRUE(c->Accept());
    EXPECT_EQ(State::Answering, c->m_State);
    EXPECT_FALSE(c->Accept());
    EXPECT_FALSE(c->Reject());
    // Answering is not Open yet, so there is no outgoing limit to report.
    EXPECT_EQ(0u, c->getMaximumOutgoingMessageSize());
}

TEST_F(MsrpChatTest, ARepeatedStateIsLoggedAsAnInvalidTransition) {
    const MsrpChatRef c = chat();
    SmartPtr<MediaSessionPtr> session = waitingSession();
    ASSERT_TRUE(c->setPending(session, session->getChat()));
    EXPECT_FALSE(log.contains("Invalid transition"));
    // The chat is already in Evaluating, so entering it again trips the assertion. That is logged
    // without ending the program, and the state stays as it was.
    c->setPending(session, session->getChat());
    EXPECT_TRUE(log.contains("Assertion 'm_State != st' failed: \"Invalid transition\""));
    EXPECT_EQ(State::Evaluating, c->m_State);
}

TEST_F(MsrpChatTest, AChatUnderWayOutlivesTheApplicationsPointer) {
    Ovra::Sip::Msrp::ChatPtr* raw = nullptr;
    {
        const MsrpChatRef c = opening();
        raw = c.Raw();
        // With the vector cleared and c out of scope, no pointer of the test is left. TearDown can
        // still wait for the INVITE because opening() recorded it separately.
        chats.clear();
    }
    // The one remaining reference is the chat's own, taken while it is under way, so raw may still
    // be used here.
    EXPECT_EQ(1u, raw->ReferenceCount());
    EXPECT_FALSE(log.contains("~ChatPtr()"));
    // The part's closed report drops the last reference.
    SmartPtr<Ovra::Sip::Dialogs::ChatPtr> p = raw->m_Chat;
    // The local pointer p keeps the part alive during its own signal, even if the chat lets go of
    // it. After the spin below, raw must not be used any more.
    p->sigClosed(p, SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
    // The queued sigClosed holds it until it has run.
    EXPECT_FALSE(log.contains("~ChatPtr()"));
    spinFor(20);
    EXPECT_TRUE(log.contains("~ChatPtr()"));
    EXPECT_EQ(1u, messenger->ReferenceCount()) << "the chat released its messenger";
}

// ---- messages before the MSRP session is connected ----

TEST_F(MsrpChatTest, WithoutAConnectedSessionNothingIsSentAndAnEmptyMessageIsABug) {
    // Typing notifications are switched on, so that it is the missing connection and not the
    // setting that holds them back.
    stack->m_ServerSettings.setIsComposing1to1(true);
    const MsrpChatRef never = chat();
    // This chat has no part at all, while the one below has a part with an unconnected session.
    // Both must give a null message and stay inactive.
    EXPECT_TRUE(never->createNewOutgoingMessage(false).isNull());
    never->sendTypingNotification(true);
    EXPECT_FALSE(never->isTypingActive());

    // Opening: the part's MSRP session has no connection yet.
    const MsrpChatRef c = opening();
    ASSERT_FALSE(c->m_Chat->m_MsrpSession.isNull());
    EXPECT_TRUE(c->createNewOutgoingMessage(true).isNull());
    c->sendTypingNotification(true);
    EXPECT_FALSE(c->isTypingActive());
    // A notification that could not be sent leaves no composing state behind, so the chat does not
    // believe it has told the peer.
    EXPECT_TRUE(c->m_OurIsComposing.isNull());
    c->sendDispositionNotification(Bytes("id-1"), Ovra::Date(), Ovra::IMDN::ImdnDelivery, true);
    EXPECT_FALSE(log.contains("No participants!!"));

    // A null message is caught by the assertion and logged instead of being followed.
    c->cbIncomingMessage(partRef(c), SmartPtr<Ovra::Msrp::Incoming::MessagePtr>());
    EXPECT_TRUE(log.contains("Assertion '!mes.isNull()' failed: \"BUG\""));
}

// ---- group participants ----

class MsrpGroupChatTest : public MsrpChatTest {
protected:
    // The chat has a part with the group chat's URI but is not opened. No INVITE goes out, so the
    // first request the server peer sees is the REFER under test.
    MsrpChatRef group() {
        const MsrpChatRef c(
            static_cast<Ovra::Sip::Msrp::ChatPtr*>(messenger->rejoinGChat(uri(kFocus)).Raw()));
        chats.push_back(c);
        return c;
    }
    SmartPtr<Ovra::IM::ParticipantsPtr> list(const std::vector<ParticipantRef>& members) {
        SmartPtr<Ovra::IM::ParticipantsPtr> l(new Ovra::IM::ParticipantsPtr);
        for (const ParticipantRef& p : members) l->addParticipant(p);
        return l;
    }
};

TEST_F(MsrpGroupChatTest, AddingSendsOneReferForTheNewTargets) {
    const MsrpChatRef c = group();
    c->m_Participants->addParticipant(participant("sip:in@127.0.0.1", 3));
    c->m_Participants->addParticipant(participant("sip:left@127.0.0.1", 0));
    // Four are given and two are asked: "in" is listed with status 3 and skipped, "left" is listed
    // with status 0 and invited again, and "new" counts once though given twice. Adding "new" to
    // the two already listed gives 3 members.
    ASSERT_TRUE(c->addParticipants(list({participant("sip:new@127.0.0.1"), participant("sip:in@127.0.0.1"),
                                         participant("sip:left@127.0.0.1"),
                                         participant("sip:new@127.0.0.1")})));
    EXPECT_EQ(3u, c->m_Participants->m_List.Count());
    const std::string refer = nextRequest();
    ASSERT_FALSE(refer.empty());
    EXPECT_EQ(0u, refer.find(std::string("REFER ") + kFocus + " SIP/2.0")) << refer;
    // Refer-Sub: false asks the server not to create the subscription that a REFER normally
    // implies.
    EXPECT_TRUE(has(headerLine(refer, "Refer-Sub"), "false")) << refer;
    EXPECT_TRUE(has(refer, "multiple-refer")) << refer;
    EXPECT_EQ(1u, occurrences(refer, "sip:new@127.0.0.1")) << refer;
    EXPECT_EQ(1u, occurrences(refer, "sip:left@127.0.0.1")) << refer;
    EXPECT_EQ(0u, occurrences(refer, "sip:in@127.0.0.1")) << refer;
    // One INVITE entry each for "new" and "left"; the counts are over the whole message, headers
    // and body.
    EXPECT_EQ(2u, occurrences(refer, "method=INVITE")) << refer;
    EXPECT_TRUE(has(headerLine(refer, "Accept-Contact"), "*;+g.oma.sip-im")) << refer;
    EXPECT_TRUE(has(headerLine(refer, "Contact"), ";+g.oma.sip-im")) << refer;
}

TEST_F(MsrpGroupChatTest, OneTargetIsReferredByItsReferTo) {
    const MsrpChatRef c = group();
    ASSERT_TRUE(c->addParticipants(list({participant("sip:new@127.0.0.1")})));
    const std::string refer = nextRequest();
    // A single target fits into Refer-To itself, so there is no resource list and no
    // multiple-refer option.
    EXPECT_TRUE(has(headerLine(refer, "Refer-To"), "sip:new@127.0.0.1;method=INVITE")) << refer;
    EXPECT_FALSE(has(refer, "multiple-refer")) << refer;
    EXPECT_TRUE(has(headerLine(refer, "Refer-Sub"), "false")) << refer;
}

TEST_F(MsrpGroupChatTest, NothingToAskSendsNothing) {
    const MsrpChatRef c = group();
    c->m_Participants->addParticipant(participant("sip:in@127.0.0.1", 3));
    c->m_Participants->addParticipant(participant("sip:gone@127.0.0.1", 4));
    EXPECT_FALSE(c->addParticipants(list({participant("sip:in@127.0.0.1")})));
    // One of these was never a member and the other has status 4, so no one is left to remove and
    // the call returns false without sending.
    EXPECT_FALSE(c->removeParticipants(list({participant("sip:stranger@127.0.0.1"),
                                             participant("sip:gone@127.0.0.1")})));
    EXPECT_EQ(2u, c->m_Participants->m_List.Count());
    // Without a part there is no group chat to ask.
    const MsrpChatRef fresh = chat();
    EXPECT_FALSE(fresh->addParticipants(list({participant("sip:new@127.0.0.1")})));
    EXPECT_FALSE(fresh->removeParticipants(list({participant("sip:new@127.0.0.1")})));
    // A refused request must not add the participant locally either.
    EXPECT_EQ(0u, fresh->m_Participants->m_List.Count());
    EXPECT_TRUE(nextRequest().empty());
}

TEST_F(MsrpGroupChatTest, RemovingRefersTheListedMembersWithBye) {
    const MsrpChatRef c = group();
    c->m_Participants->addParticipant(participant("sip:in@127.0.0.1", 2));
    c->m_Participants->addParticipant(participant("sip:ringing@127.0.0.1", 1));
    c->m_Participants->addParticipant(participant("sip:gone@127.0.0.1", 0));
    // Of the five given, "in" and "ringing" are referred, the former once although it is named
    // twice. "gone" has status 0 and "stranger" is not listed, so both are left out.
    ASSERT_TRUE(c->removeParticipants(list({participant("sip:in@127.0.0.1"), participant("sip:gone@127.0.0.1"),
                                            participant("sip:ringing@127.0.0.1"),
                                            participant("sip:stranger@127.0.0.1"),
                                            participant("sip:in@127.0.0.1")})));
    const std::string refer = nextRequest();
    EXPECT_EQ(0u, refer.find(std::string("REFER ") + kFocus + " SIP/2.0")) << refer;
    EXPECT_EQ(2u, occurrences(refer, "method=BYE")) << refer;
    EXPECT_EQ(1u, occurrences(refer, "sip:in@127.0.0.1")) << refer;
    EXPECT_EQ(1u, occurrences(refer, "sip:ringing@127.0.0.1")) << refer;
    EXPECT_EQ(0u, occurrences(refer, "sip:gone@127.0.0.1")) << refer;
    EXPECT_EQ(0u, occurrences(refer, "stranger")) << refer;
    // Sending the REFER does not shorten the list; the members asked to leave are still in it
    // afterwards.
    EXPECT_EQ(3u, c->m_Participants->m_List.Count());
}

}  // namespace
