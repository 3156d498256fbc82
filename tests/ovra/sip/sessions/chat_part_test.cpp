// The chat media part on a media session of the test's own: the sections it
// writes, the roles "setup" gives it, its decisions on offers and its ends.
#include "ovra/sip/sessions/chat/ss_chat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/sessions/msrp_part_fixture.h"
#include "tests/support/event_loop_runner.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Sdp::Types::Media;
using Ovra::Sip::Dialogs::ChatPtr;
using Ovra::Sip::Dialogs::ChatState;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Test::MsrpParts::attribute;
using Ovra::Test::MsrpParts::lines;
using Ovra::Test::MsrpParts::MsrpPartFixture;
using Ovra::Test::MsrpParts::str;
using TestSupport::spinUntil;

namespace {

// Adds chat-specific steps to the shared MSRP fixture: building a peer's chat offer and bringing a
// chat to the point where the user is asked.
class ChatPartTest : public MsrpPartFixture {
protected:
    // Needs the part's MSRP session, so the tests call it only after Start or Accept.
    std::string ourPath(const SmartPtr<ChatPtr>& part) const {
        return str(part->m_MsrpSession->m_FromPath->Render());
    }
    // A chat offer from the peer whose setup line is given ("" for none).
    std::string chatOffer(const std::string& setup, std::vector<std::string> more = {}) const {
        // Attributes come in a fixed order: path, accept-types, setup, then the extra ones. An
        // empty setup omits the line altogether, which is how the role tables test a missing
        // attribute.
        std::vector<std::string> attributes{"path:" + peerPath(), "accept-types:text/plain"};
        if (!setup.empty()) attributes.push_back("setup:" + setup);
        attributes.insert(attributes.end(), more.begin(), more.end());
        return peerSdp(peerPort(), attributes);
    }
    // The chat invited by the peer's offer, waiting for the user.
    SmartPtr<ChatPtr> invited(const std::string& sdp) {
        SmartPtr<ChatPtr> part = chat();
        offer(part, sdp);
        // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that
        // return void.
        EXPECT_EQ(ChatState::sInvited, part->m_MsrpState);
        EXPECT_EQ(MediaPartState::WaitingForFeedback, part->m_State);
        return part;
    }
};

// The order of calls matters: the id and the initiator are ignored until the part has been marked
// as a group chat, so setGroupChat(true) must come first.
TEST_F(ChatPartTest, GroupChatMarksAreKeptOnlyForAGroupChat) {
    const SmartPtr<Ovra::Sip::UriPtr> focus = Ovra::Sip::parseUri(Bytes("sip:focus@example.test"));
    const SmartPtr<Ovra::Sip::UriPtr> initiator = Ovra::Sip::parseUri(Bytes("sip:bob@example.test"));
    SmartPtr<ChatPtr> part = chat();
    part->setGroupChatId(focus);
    part->setGroupChatInitiator(initiator);
    EXPECT_TRUE(part->getGroupChatId().isNull());
    EXPECT_TRUE(part->getGroupChatInitiator().isNull());

    part->setGroupChat(true);
    part->setGroupChatId(focus);
    part->setGroupChatInitiator(initiator);
    // Unlike the id below, the initiator comes back as the very object that was set.
    EXPECT_EQ(initiator.Raw(), part->getGroupChatInitiator().Raw());
    // The id comes as a copy that the caller may change.
    SmartPtr<Ovra::Sip::UriPtr> id = part->getGroupChatId();
    ASSERT_FALSE(id.isNull());
    EXPECT_NE(focus.Raw(), id.Raw());
    EXPECT_EQ(str(focus->toString(false)), str(id->toString(false)));
}

// Each row starts an offer under one connection policy and compares the whole section line by
// line, order included. A maximum of 0 writes no max-size line, a group chat adds a second
// accept-types line for message/cpim, and only the P2P policy adds x-our-path.
TEST_F(ChatPartTest, OfferSectionByPolicyGroupAndMaximum) {
    struct Case {
        int32_t policy;
        bool group;
        int64_t maxSize;
        bool p2p;
        std::vector<std::string> tail;  // after path (and x-our-path)
        const char* logged;
    } cases[] = {
        {ConnectionSettings::UseSdpC, false, 0, false,
         {"a=sendrecv", "a=setup:actpass", "a=accept-types:text/plain *"},
         "Using SDP c= and m= to determine connection information"},
        {ConnectionSettings::UseMsrpPath, true, 4096, false,
         {"a=sendrecv", "a=setup:actpass", "a=accept-types:text/plain *",
          "a=accept-types:message/cpim", "a=max-size:4096"},
         "Using msrp paths to determine connection information"},
        {ConnectionSettings::UseP2p, false, 10, true,
         {"a=sendrecv", "a=setup:actpass", "a=accept-types:text/plain *", "a=max-size:10"},
         "Trying direct P2P MSRP connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Drops our SDP and builds a new one, so that a row does not find the section written by
        // the previous row.
        media->m_OurSdp = nullptr;
        media->resetOurSdp();
        settings.connectionPolicy = c.policy;
        settings.maxMessageSize = c.maxSize;
        SmartPtr<ChatPtr> part = chat();
        // Settings and the group mark have to be in place before Start, which writes the section
        // from them.
        part->setConnectionSettings(settings);
        part->setGroupChat(c.group);
        log.clear();
        EXPECT_TRUE(part->Start());

        const Media* section = ours(false);
        ASSERT_NE(nullptr, section);
        std::vector<std::string> expected{
            "m=message " + std::to_string(msrpPort()) + " TCP/MSRP *",
            "a=path:" + ourPath(part)};
        if (c.p2p) expected.push_back("a=x-our-path:" + ourPath(part));
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(expected, lines(*section));
        EXPECT_EQ(ChatState::sInviting, part->m_MsrpState);
        EXPECT_EQ(MediaPartState::Updating, part->m_State);
        EXPECT_TRUE(part->m_Outgoing);
        EXPECT_TRUE(log.contains(c.logged));
        // Start leaves the part in Updating; this takes it out of that state before the next row.
        part->m_State = MediaPartState::Active;
    }
}

TEST_F(ChatPartTest, OurPathNamesTheSipAddressAndTheMsrpPort) {
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    const std::string path = ourPath(part);
    const std::string prefix = "msrp://127.0.0.1:" + std::to_string(msrpPort()) + "/";
    // Fatal, because the length sums below are meaningful only if the path really begins with this
    // prefix.
    ASSERT_EQ(prefix, path.substr(0, prefix.size()));
    // The id is whatever lies between the prefix and the four characters of ";tcp". It is cut out
    // by length and not by searching for a slash, since a slash is among the characters an id may
    // contain.
    const std::string id = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    EXPECT_EQ(";tcp", path.substr(path.size() - 4));
    EXPECT_GE(id.size(), 20u);
    EXPECT_LE(id.size(), 31u);
    EXPECT_EQ(std::string::npos, id.find_first_not_of(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+=/-."));
}

TEST_F(ChatPartTest, DefaultMsrpPortIsOnTheMediaLine) {
    SmartPtr<Ovra::Msrp::StackPtr> standard = new Ovra::Msrp::StackPtr;
    // The second argument is the port. Given as 0 it leads to the default, expected as 8500 both
    // on the m= line and in the path.
    standard->Initialize(Ovra::Net::createFactory(), 0, 2048, 0, false, Bytes("use_sdp_c"), 0);
    SmartPtr<ChatPtr> part = media->createChat();
    part->setMsrpStack(standard);
    part->Start();
    const std::vector<std::string> section = lines(*ours(false));
    ASSERT_GE(section.size(), 2u);
    EXPECT_EQ("m=message 8500 TCP/MSRP *", section[0]);
    EXPECT_EQ(0u, section[1].find("a=path:msrp://127.0.0.1:8500/"));
    EXPECT_NE(std::string::npos, section[1].find(";tcp"));
}

TEST_F(ChatPartTest, SecondStartRewritesTheSectionInPlace) {
    // An audio section is placed first, so the chat's section gets index 1. This would expose a
    // second Start that writes to the first section or appends a third.
    media->m_OurSdp->Medias().Append(Media());
    media->m_OurSdp->Medias().begin()->setType("audio");
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    settings.maxMessageSize = 77;
    part->setConnectionSettings(settings);
    // Takes the part out of the Updating state that the first Start left, so it can be started
    // again.
    part->m_State = MediaPartState::Active;
    part->Start();
    ASSERT_EQ(2u, media->m_OurSdp->Medias().Count());
    EXPECT_EQ("audio", str(media->m_OurSdp->Medias()[0].Type()));
    // The new maximum of 77 shows that the section was written afresh from the current settings
    // and not merely left in place.
    EXPECT_EQ("a=max-size:77", lines(media->m_OurSdp->Medias()[1]).back());
}


// Carries only a status and no SDP. The tests put the peer's answer into media->m_TheirAppliedSdp
// before they pass this to _Accept.
SmartPtr<ResponsePtr> okResponse() {
    SmartPtr<ResponsePtr> ok = new ResponsePtr;
    ok->setStatusCode(200);
    return ok;
}

// Covers our side as the answerer. If the peer is "active" or gives no setup, the peer connects
// and we write "passive" and wait; if it is "passive" or "actpass", we write "active" and connect.
TEST_F(ChatPartTest, AnswerRoleFollowsThePeersSetup) {
    struct Case {
        const char* setup;
        int32_t policy;
        ChatState state;
        const char* ours;
        bool connects;
    } cases[] = {
        {"", ConnectionSettings::UseSdpC, ChatState::sAccepting, "passive", false},
        {"active", ConnectionSettings::UseSdpC, ChatState::sAccepting, "passive", false},
        {"passive", ConnectionSettings::UseSdpC, ChatState::sConnecting, "active", true},
        {"actpass", ConnectionSettings::UseSdpC, ChatState::sConnecting, "active", true},
        {"actpass", ConnectionSettings::UseMsrpPath, ChatState::sConnecting, "active", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " policy " + std::to_string(c.policy));
        // Gives each row a fresh fixture inside one test. Anything a row changes, such as the
        // policy below, has to be set after SetUp.
        TearDown();
        SetUp();
        settings.connectionPolicy = c.policy;
        // The m= port is the listener's under use_sdp_c, the path's port
        // under use_msrp_path; the other one leads nowhere.
        const unsigned short nowhere = ports.port(3);
        // With UseMsrpPath the path names the peer's real port and the m= line the dead one; with
        // UseSdpC it is the other way round. Reaching the peer therefore proves which of the two
        // was used.
        const bool byPath = c.policy == ConnectionSettings::UseMsrpPath;
        std::vector<std::string> attributes{
            "path:msrp://127.0.0.1:" + std::to_string(byPath ? peerPort() : nowhere) + "/p1;tcp",
            "accept-types:text/plain"};
        if (*c.setup) attributes.push_back(std::string("setup:") + c.setup);
        SmartPtr<ChatPtr> part = invited(peerSdp(byPath ? nowhere : peerPort(), attributes));

        EXPECT_TRUE(part->Accept());
        EXPECT_EQ(c.state, part->m_MsrpState);
        EXPECT_FALSE(part->m_Outgoing);
        // Accepting moves the part only to Pending; the exchange is still open until _Commit
        // below.
        EXPECT_EQ(MediaPartState::Pending, part->m_State);
        const Media* section = ours(false);
        ASSERT_NE(nullptr, section);
        const std::vector<std::string> written = lines(*section);
        // In an answer setup is the last line, unlike in an offer, where accept-types follows it.
        EXPECT_EQ(std::string("a=setup:") + c.ours, written.back());
        EXPECT_EQ("a=path:" + ourPath(part), written[1]);
        EXPECT_EQ("text/plain *", attribute(*section, "accept-types"));
        // The peer's path is taken over unchanged, even under UseSdpC, where its port leads
        // nowhere and only the m= port serves to connect.
        EXPECT_EQ("msrp://127.0.0.1:" + std::to_string(byPath ? peerPort() : nowhere) + "/p1;tcp",
                  str(part->m_MsrpSession->m_ToPath->Render()));
        EXPECT_EQ(!c.connects, waitingForIncoming(part->m_MsrpSession));
        EXPECT_EQ(c.connects, part->m_Connector.isEnabled());

        // The connecting side connects only once the exchange is committed.
        EXPECT_TRUE(msrpStack->m_Connections.isEmpty());
        part->_Commit();
        // A connection that should come gets a generous limit, while the check that none comes
        // uses a short one, as it has to wait in vain.
        EXPECT_EQ(c.connects, peerConnected(c.connects ? 5000 : 200));
        if (c.connects) {
            EXPECT_TRUE(log.contains("MSRP connecting to 127.0.0.1:" + std::to_string(peerPort())));
        }
    }
}

// The peer's maximum and our own are kept apart: whatever the peer sends, the answer states our
// 500. A maximum that is not a number, here "big", is stored and logged as 0.
TEST_F(ChatPartTest, AnswerToGroupChatAndPeersMaximum) {
    const struct {
        const char* maxSize;
        int64_t stored;
    } cases[] = {{"2048", 2048}, {"big", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxSize);
        TearDown();
        SetUp();
        settings.maxMessageSize = 500;
        SmartPtr<ChatPtr> part = chat();
        part->setGroupChat(true);
        offer(part, chatOffer("active", {"accept-types:message/cpim",
                                         std::string("max-size:") + c.maxSize}));
        ASSERT_EQ(ChatState::sInvited, part->m_MsrpState);
        part->Accept();
        EXPECT_EQ(c.stored, part->m_Settings.peerMaxMessageSize);
        EXPECT_TRUE(log.contains("Maximum size set to " + std::to_string(c.stored)));
        const std::vector<std::string> written = lines(*ours(false));
        // The m= line is skipped and the rest compared in order. The answer has a single
        // accept-types line although this is a group chat and the offer listed message/cpim too.
        EXPECT_EQ((std::vector<std::string>{"a=path:" + ourPath(part), "a=sendrecv",
                                            "a=accept-types:text/plain *", "a=max-size:500",
                                            "a=setup:passive"}),
                  std::vector<std::string>(written.begin() + 1, written.end()));
    }
}

TEST_F(ChatPartTest, AnswerRefusedEndsTheMediaSessionWithoutAVote) {
    const struct {
        const char* name;
        std::string offerAtAccept;
        const char* logged;
    } cases[] = {
        {"unknown setup", chatOffer("holdconn"), "Unknown a:setup type!"},
        {"no chat section", peerSdp(peerPort(), {"file-selector:size:3", "setup:active"}),
         "No valid media found for chat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SmartPtr<ChatPtr> part = invited(chatOffer("active"));
        // The chat is invited by a valid offer, and the peer's SDP is swapped only afterwards, so
        // the refusal happens inside Accept and not when the offer arrives.
        media->m_TheirSdp = parse(c.offerAtAccept);
        // True even though the negotiation fails: the return value does not tell whether the chat
        // survived, so the state has to be checked.
        EXPECT_TRUE(part->Accept());
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(ChatState::sEnd, part->m_MsrpState);
        EXPECT_FALSE(waitingForIncoming(part->m_MsrpSession));
        expectEndedWithTheSession(*part.Raw());
        // The part ends without a SIP message as the cause.
        EXPECT_TRUE(partSignals.closedWith.isNull());
    }
}

// Covers our side as the offerer. Our offer said "actpass", so the answer has to choose a side:
// "active" or no setup makes us wait, "passive" makes us connect. An answer of "actpass" leaves
// the choice open and ends the chat just as an unknown word does.
TEST_F(ChatPartTest, OffersAnswerRoleFollowsTheAnswersSetup) {
    struct Case {
        const char* setup;
        ChatState state;
        bool waits;
        bool connects;
    } cases[] = {
        {"", ChatState::sAccepting, true, false},
        {"active", ChatState::sAccepting, true, false},
        {"passive", ChatState::sConnecting, false, true},
        {"actpass", ChatState::sEnd, false, false},
        {"bogus", ChatState::sEnd, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        TearDown();
        SetUp();
        SmartPtr<ChatPtr> part = chat();
        part->Start();
        // Has to be set before _Accept, which takes the peer's role from it.
        media->m_TheirAppliedSdp = parse(chatOffer(c.setup));
        part->_Accept(okResponse());
        EXPECT_EQ(c.state, part->m_MsrpState);
        EXPECT_EQ(c.waits, waitingForIncoming(part->m_MsrpSession));
        // The offerer connects at once, on the 2xx.
        EXPECT_EQ(c.connects, !msrpStack->m_Connections.isEmpty());
        EXPECT_EQ(c.connects, peerConnected(c.connects ? 5000 : 100));
        EXPECT_EQ(c.state == ChatState::sEnd, log.contains("Unknown a:setup type!"));
        // A chat that ends here is also gone from the media session; otherwise it stays as the
        // only part.
        EXPECT_EQ(c.state == ChatState::sEnd ? 0u : 1u, partCount());
    }
}

TEST_F(ChatPartTest, OffersAnswerWithoutChatSectionEndsTheMediaSession) {
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    // The answer does have a message section, but its file-selector marks a file transfer, so it
    // does not count as a chat.
    media->m_TheirAppliedSdp = parse(peerSdp(peerPort(), {"file-selector:size:1"}));
    part->_Accept(okResponse());
    EXPECT_TRUE(log.contains("No valid media found for chat"));
    EXPECT_EQ(ChatState::sEnd, part->m_MsrpState);
    EXPECT_EQ(0u, partCount());
}

TEST_F(ChatPartTest, OfferDecisions) {
    SmartPtr<ChatPtr> part = chat();
    // An offer without SDP gives the chat nothing to decide: the part agrees by going to Pending,
    // and the chat stays where it began.
    offer(part, "");
    EXPECT_EQ(MediaPartState::Pending, part->m_State);
    EXPECT_EQ(ChatState::sBegin, part->m_MsrpState);

    // Not this part's business: the only message line is a file transfer.
    part->m_State = MediaPartState::Active;
    offer(part, peerSdp(peerPort(), {"file-selector:size:1", "setup:active"}));
    EXPECT_EQ(MediaPartState::Pending, part->m_State);
    EXPECT_EQ(ChatState::sBegin, part->m_MsrpState);

    // The peer removes a chat it had (port 0): yes, closed, ended.
    part->m_State = MediaPartState::Active;
    // Port 0 means removal only for a chat that was there before, so the applied SDP must contain
    // one.
    media->m_TheirAppliedSdp = parse(chatOffer("active"));
    offer(part, peerSdp(0, {"path:" + peerPath(), "setup:active"}));
    EXPECT_EQ(MediaPartState::Pending, part->m_State);
    EXPECT_EQ(ChatState::sEnd, part->m_MsrpState);
    // The state is final as soon as the offer has been handled, but the closed signal comes later
    // from the event loop. The zero here and the wait below pin down that order.
    EXPECT_EQ(0, partSignals.closed);
    EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
}

// Once a chat is agreed, neither a repeated offer nor our own re-offer may restart it. The setup
// expected depends on who began: "passive" in the rows where the peer invited us, "actpass" where
// we began and re-offer, and "active" where we began and the peer offers again.
TEST_F(ChatPartTest, UnchangedOrExistingChatKeepsTheConnection) {
    struct Case {
        bool outgoing;
        bool reoffer;  // the session re-offers for another part
        bool existing;
        const char* setup;
    } cases[] = {
        {false, false, false, "passive"},
        {false, false, true, "passive"},
        {true, false, false, "active"},
        {true, true, false, "actpass"},
        {false, true, false, "passive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + (c.existing ? " existing" : ""));
        TearDown();
        SetUp();
        SmartPtr<ChatPtr> part = chat();
        const std::string agreed = chatOffer("active");
        if (c.outgoing) {
            part->Start();
            media->m_TheirAppliedSdp = parse(agreed);
            part->_Accept(okResponse());
        } else {
            invited(agreed);
            part->Accept();
            part->_Commit();
            // Makes the agreed offer the applied one, so that the same text offered again below
            // counts as unchanged.
            media->m_TheirAppliedSdp = parse(agreed);
        }
        // Both ways of setting up end here, because the peer said "active" and we wait in either
        // case.
        ASSERT_EQ(ChatState::sAccepting, part->m_MsrpState);
        if (c.reoffer) {
            part->handleSessionWillBeUpdated();
        } else {
            part->m_State = MediaPartState::Active;
            // The existing variant changes setup to "passive", which in a first offer would make
            // us connect. Its connection:existing line prevents that, and the chat stays in
            // sAccepting.
            offer(part, c.existing ? chatOffer("passive", {"connection:existing"}) : agreed);
            EXPECT_EQ(MediaPartState::Pending, part->m_State);
            EXPECT_EQ(ChatState::sAccepting, part->m_MsrpState);
        }
        EXPECT_EQ(c.setup, attribute(*ours(false), "setup"));
        // The connection line goes after everything else in the section, setup included.
        EXPECT_EQ("a=connection:existing", lines(*ours(false)).back());
        // A second rewrite adds no second "connection".
        part->updateExistingConnectionAttr(c.reoffer);
        const std::vector<std::string> again = lines(*ours(false));
        EXPECT_EQ(1, std::count(again.begin(), again.end(), "a=connection:existing"));
    }
}

TEST_F(ChatPartTest, UserAnswersOnlyWhileInvited) {
    SmartPtr<ChatPtr> part = chat();
    expectUserAnswersIgnoredOutsideInvited(*part.Raw());
    // Both states are put back after the helper, so that the offer below meets a chat that has not
    // begun.
    part->m_MsrpState = ChatState::sBegin;
    part->m_State = MediaPartState::Active;
    offer(part, chatOffer("active"));
    // Rejecting returns true and also leads to Pending, as accepting does, so the part's state
    // alone does not tell the two apart.
    EXPECT_TRUE(part->Reject());
    EXPECT_EQ(MediaPartState::Pending, part->m_State);

    // The offer withdrawn while the user was asked ends the chat.
    part->m_State = MediaPartState::WaitingForFeedback;
    // The state was set back to WaitingForFeedback because Reject had already left it, and this
    // rollback is meant to meet a user who has not answered yet.
    part->_Rollback();
    EXPECT_EQ(ChatState::sEnd, part->m_MsrpState);
    EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
}

TEST_F(ChatPartTest, AttachTimeOutOnAChatWeStartedRemovesTheStream) {
    // Lets the attach time-out run out within the wait below. The setting is static and so not
    // tied to this part; it goes back to 1 once the chat has ended.
    Ovra::Msrp::Timing::setTestScale(100);
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    // The peer claims the connecting role and then never connects, which is what lets the time-out
    // strike.
    media->m_TheirAppliedSdp = parse(chatOffer("active"));
    part->_Accept(okResponse());
    ASSERT_EQ(ChatState::sAccepting, part->m_MsrpState);
    ASSERT_TRUE(spinUntil([&] { return part->m_MsrpState == ChatState::sEnd; }));
    Ovra::Msrp::Timing::setTestScale(1);
    EXPECT_TRUE(log.contains("Session closing, did not get attached to a connection"));
    EXPECT_TRUE(log.contains("Session closed!"));
    // The section stays in our SDP with port 0, which is how SDP marks a removed stream. The part
    // is in Updating because that change still has to be agreed with the peer.
    EXPECT_EQ(0, ours(false)->Port());
    EXPECT_EQ(MediaPartState::Updating, part->m_State);
    EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
}

TEST_F(ChatPartTest, TwoChatsOfOursNegotiateAndOpen) {
    // B answers A's offer: A's actpass makes B connect once committed, B's
    // "active" makes A wait; both report opened a turn later.
    SmartPtr<ChatPtr> a = chat();
    a->Start();
    SmartPtr<MediaSessionPtr> other = new MediaSessionPtr;
    other->m_Stack = sipStack;
    other->resetOurSdp();
    // B gets an MSRP stack on a port of its own, so that the two chats meet over a real connection
    // and not inside one stack.
    SmartPtr<Ovra::Msrp::StackPtr> otherStack = new Ovra::Msrp::StackPtr;
    otherStack->Initialize(Ovra::Net::createFactory(), ports.port(4), 2048, 0, false,
                           Bytes("use_sdp_c"), 0);
    SmartPtr<ChatPtr> b = other->createChat();
    b->setMsrpStack(otherStack);
    Ovra::Test::MsrpParts::PartSignals bSignals;
    bSignals.watch(*b.Raw());
    // Each side works on a clone of the other's SDP, so a change to one message cannot show up in
    // the other.
    other->m_TheirSdp = Ovra::Sdp::CloneMessage(media->m_OurSdp);
    b->_Incoming();
    ASSERT_EQ(ChatState::sInvited, b->m_MsrpState);
    b->Accept();
    ASSERT_EQ(ChatState::sConnecting, b->m_MsrpState);

    media->m_TheirAppliedSdp = Ovra::Sdp::CloneMessage(other->m_OurSdp);
    // A has to be waiting before B commits, since the commit is what makes B connect.
    a->_Accept(okResponse());
    ASSERT_EQ(ChatState::sAccepting, a->m_MsrpState);
    b->_Commit();
    EXPECT_TRUE(spinUntil([&] {
        return a->m_MsrpState == ChatState::sActive && b->m_MsrpState == ChatState::sActive;
    }));
    // Waited for separately, because reaching sActive comes before the opened signal on each side.
    EXPECT_TRUE(spinUntil([&] { return partSignals.opened == 1 && bSignals.opened == 1; }));

    // Takes B's side down while its stack still exists and lets the event loop run until its
    // connections are gone. The result of the wait is not checked, so a slow shutdown does not
    // fail the test.
    b->m_MsrpSession->Disconnect();
    other->Reset();
    spinUntil([&] { return otherStack->m_Connections.isEmpty(); }, 2000);
}

}  // namespace
