// The chat media part on a media session of the test's own: the sections it
// writes, the roles "setup" gives it, its decisions on offers and its ends.
#include "ovra/sip/sessions/chat/ss_chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/sipmes.h"
#include "tests/ovra/sip/sessions/msrp_part_fixture.h"
#include "tests/support/event_loop_runner.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Sdp::Types::Media;
using Ovra::Sip::Dialogs::ChatPtr;
using Ovra::Sip::Dialogs::ChatState;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Test::MsrpParts::lines;
using Ovra::Test::MsrpParts::MsrpPartFixture;
using Ovra::Test::MsrpParts::str;
using TestSupport::spinUntil;

namespace {

class ChatPartTest : public MsrpPartFixture {
protected:
    std::string ourPath(const SmartPtr<ChatPtr>& part) const {
        return str(part->m_MsrpSession->m_FromPath->Render());
    }
    // A chat offer from the peer whose setup line is given ("" for none).
    std::string chatOffer(const std::string& setup, std::vector<std::string> more = {}) const {
        std::vector<std::string> attributes{"path:" + peerPath(), "accept-types:text/plain"};
        if (!setup.empty()) attributes.push_back("setup:" + setup);
        attributes.insert(attributes.end(), more.begin(), more.end());
        return peerSdp(peerPort(), attributes);
    }
    // The chat invited by the peer's offer, waiting for the user.
    SmartPtr<ChatPtr> invited(const std::string& sdp) {
        SmartPtr<ChatPtr> part = chat();
        offer(part, sdp);
        EXPECT_EQ(ChatState::sInvited, part->m_ChatState);
        EXPECT_EQ(MediaPartState::WaitingForFeedback, part->m_State);
        return part;
    }
};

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
        media->m_OurSdp = nullptr;
        media->resetOurSdp();
        settings.connectionPolicy = c.policy;
        settings.maxMessageSize = c.maxSize;
        SmartPtr<ChatPtr> part = chat();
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
        EXPECT_EQ(ChatState::sInviting, part->m_ChatState);
        EXPECT_EQ(MediaPartState::Updating, part->m_State);
        EXPECT_TRUE(part->m_Outgoing);
        EXPECT_TRUE(log.contains(c.logged));
        part->m_State = MediaPartState::Active;
    }
}

TEST_F(ChatPartTest, OurPathNamesTheSipAddressAndTheMsrpPort) {
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    const std::string path = ourPath(part);
    const std::string prefix = "msrp://127.0.0.1:" + std::to_string(msrpPort()) + "/";
    ASSERT_EQ(prefix, path.substr(0, prefix.size()));
    const std::string id = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    EXPECT_EQ(";tcp", path.substr(path.size() - 4));
    EXPECT_GE(id.size(), 20u);
    EXPECT_LE(id.size(), 31u);
    EXPECT_EQ(std::string::npos, id.find_first_not_of(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+=/-."));
}

TEST_F(ChatPartTest, DefaultMsrpPortIsOnTheMediaLine) {
    SmartPtr<Ovra::Msrp::StackPtr> standard = new Ovra::Msrp::StackPtr;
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
    media->m_OurSdp->Medias().Append(Media());
    media->m_OurSdp->Medias().begin()->setType("audio");
    SmartPtr<ChatPtr> part = chat();
    part->Start();
    settings.maxMessageSize = 77;
    part->setConnectionSettings(settings);
    part->m_State = MediaPartState::Active;
    part->Start();
    ASSERT_EQ(2u, media->m_OurSdp->Medias().Count());
    EXPECT_EQ("audio", str(media->m_OurSdp->Medias()[0].Type()));
    EXPECT_EQ("a=max-size:77", lines(media->m_OurSdp->Medias()[1]).back());
}

}  // namespace
