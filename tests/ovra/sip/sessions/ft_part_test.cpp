// The file-transfer media part on a media session of the test's own: its
// offer and answer with the file attributes, its decisions on offers, the
// display error of the closing message and its ends.
#include "ovra/sip/sessions/ft/ss_filetransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/sip/sipmes.h"
#include "tests/ovra/sip/sessions/msrp_part_fixture.h"
#include "tests/support/event_loop_runner.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Sdp::Types::Media;
using Ovra::Sip::MessagePtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Dialogs::ChatPtr;
using Ovra::Sip::Dialogs::ChatState;
using Ovra::Sip::Dialogs::FTPtr;
using Ovra::Sip::Dialogs::FTState;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Test::MsrpParts::attribute;
using Ovra::Test::MsrpParts::lines;
using Ovra::Test::MsrpParts::MsrpPartFixture;
using Ovra::Test::MsrpParts::str;
using TestSupport::spinUntil;

namespace {

const char kSelector[] =
    "file-selector:name:\"report.pdf\" size:4321 type:application/pdf "
    "hash:sha-1:A9:4A:8F:E5:CC:B1:9B:A6:1C:4C:08:73:D3:91:E9:87:98:2F:BB:D3";

SmartPtr<DescriptorPtr> reportPdf(bool render = false) {
    SmartPtr<DescriptorPtr> d = new DescriptorPtr;
    d->name = "report.pdf";
    d->size = 4321;
    d->type = "application/pdf";
    d->hash = "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3";
    d->id = "xfer77";
    d->render = render;
    return d;
}

SmartPtr<ResponsePtr> response(int code, const char* reason) {
    SmartPtr<ResponsePtr> r = new ResponsePtr;
    r->setStatusCode(static_cast<unsigned short>(code));
    r->setReasonPhrase(Bytes(reason));
    return r;
}

class FtPartTest : public MsrpPartFixture {
protected:
    std::string ourPath(const SmartPtr<FTPtr>& part) const {
        return str(part->m_MsrpSession->m_FromPath->Render());
    }
    // A file offer from the peer (RFC 5547, the peer sends).
    std::string ftOffer(const std::string& setup, std::vector<std::string> more = {}) const {
        std::vector<std::string> attributes{"sendonly", "path:" + peerPath(), "accept-types:*"};
        if (!setup.empty()) attributes.push_back("setup:" + setup);
        attributes.push_back(kSelector);
        attributes.push_back("file-transfer-id:xfer77");
        attributes.insert(attributes.end(), more.begin(), more.end());
        return peerSdp(peerPort(), attributes);
    }
    SmartPtr<FTPtr> invited(const std::string& sdp) {
        SmartPtr<FTPtr> part = ft();
        offer(part, sdp);
        EXPECT_EQ(FTState::sInvited, part->m_MsrpState);
        EXPECT_EQ(MediaPartState::WaitingForFeedback, part->m_State);
        return part;
    }
    std::vector<std::string> fileLines(bool render) const {
        std::vector<std::string> out{std::string("a=") + kSelector, "a=file-transfer-id:xfer77"};
        if (render) out.push_back("a=file-disposition:render");
        return out;
    }
};

TEST_F(FtPartTest, OfferCarriesTheFileAfterItsMsrpAttributes) {
    struct Case {
        int32_t policy;
        bool render;
    } cases[] = {{ConnectionSettings::UseSdpC, false}, {ConnectionSettings::UseP2p, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        TearDown();
        SetUp();
        settings.connectionPolicy = c.policy;
        SmartPtr<FTPtr> part = ft();
        part->m_Descriptor = reportPdf(c.render);
        EXPECT_TRUE(part->Start());
        std::vector<std::string> expected{"m=message " + std::to_string(msrpPort()) + " TCP/MSRP *",
                                          "a=path:" + ourPath(part)};
        if (c.policy == ConnectionSettings::UseP2p) expected.push_back("a=x-our-path:" + ourPath(part));
        for (const char* line : {"a=setup:actpass", "a=accept-types:*", "a=sendonly"})
            expected.push_back(line);
        const std::vector<std::string> file = fileLines(c.render);
        expected.insert(expected.end(), file.begin(), file.end());
        ASSERT_NE(nullptr, ours(true));
        EXPECT_EQ(expected, lines(*ours(true)));
        EXPECT_EQ(FTState::sInviting, part->m_MsrpState);
        EXPECT_EQ(MediaPartState::Updating, part->m_State);

        // Again: the same section is rewritten where it stands.
        part->m_State = MediaPartState::Active;
        part->m_Descriptor->id = "xfer78";
        part->Start();
        EXPECT_EQ(1u, media->m_OurSdp->Medias().Count());
        EXPECT_EQ("xfer78", attribute(*ours(true), "file-transfer-id"));
    }
}

TEST_F(FtPartTest, StartWithoutDescriptorIsAnAssertion) {
    SmartPtr<FTPtr> part = ft();
    EXPECT_TRUE(part->Start());
    EXPECT_TRUE(log.contains("Descriptor is NULL"));
    EXPECT_EQ(nullptr, ours(true));
    EXPECT_EQ(nullptr, ours(false));
    EXPECT_EQ(FTState::sBegin, part->m_MsrpState);
}

TEST_F(FtPartTest, IncomingOfferIsReadIntoTheDescriptor) {
    SmartPtr<FTPtr> part = invited(ftOffer("actpass", {"file-disposition:render"}));
    ASSERT_FALSE(part->m_Descriptor.isNull());
    EXPECT_EQ("report.pdf", str(part->m_Descriptor->name));
    EXPECT_EQ(4321, part->m_Descriptor->size);
    EXPECT_EQ("application/pdf", str(part->m_Descriptor->type));
    EXPECT_EQ("A94A8FE5CCB19BA61C4C0873D391E987982FBBD3", str(part->m_Descriptor->hash));
    EXPECT_EQ("xfer77", str(part->m_Descriptor->id));
    EXPECT_EQ(1, part->m_Descriptor->direction);
    EXPECT_EQ("render", str(part->m_Descriptor->disposition));
}

TEST_F(FtPartTest, AnswerStartsRecvonlyAndEndsWithOurSetup) {
    struct Case {
        const char* setup;
        FTState state;
        const char* ours;
    } cases[] = {
        {"", FTState::sAccepting, "passive"},
        {"active", FTState::sAccepting, "passive"},
        {"passive", FTState::sConnecting, "active"},
        {"actpass", FTState::sConnecting, "active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        TearDown();
        SetUp();
        SmartPtr<FTPtr> part = invited(ftOffer(c.setup));
        EXPECT_TRUE(part->Accept());
        EXPECT_EQ(c.state, part->m_MsrpState);
        EXPECT_EQ(MediaPartState::Pending, part->m_State);
        std::vector<std::string> expected{"m=message " + std::to_string(msrpPort()) + " TCP/MSRP *",
                                          "a=recvonly", "a=path:" + ourPath(part),
                                          "a=accept-types:*"};
        const std::vector<std::string> file = fileLines(false);
        expected.insert(expected.end(), file.begin(), file.end());
        expected.push_back(std::string("a=setup:") + c.ours);
        EXPECT_EQ(expected, lines(*ours(true)));
        const bool connects = c.state == FTState::sConnecting;
        EXPECT_EQ(!connects, waitingForIncoming(part->m_MsrpSession));
        EXPECT_TRUE(msrpStack->m_Connections.isEmpty());
        part->_Commit();
        EXPECT_EQ(connects, peerConnected(connects ? 5000 : 200));
    }
}

TEST_F(FtPartTest, ChatAndTransferEachTakeTheirOwnSection) {
    const std::string both = peerSdp(
        peerPort(), {"sendonly", "path:" + peerPath(), "setup:active", kSelector,
                     "file-transfer-id:xfer77"},
        "m=message " + std::to_string(ports.port(5)) + " TCP/MSRP *\r\na=path:msrp://127.0.0.1:" +
            std::to_string(ports.port(5)) + "/chat1;tcp\r\na=accept-types:text/plain\r\n"
            "a=setup:passive\r\n");
    SmartPtr<ChatPtr> c = chat();
    SmartPtr<FTPtr> f = ft();
    media->m_TheirSdp = parse(both);
    c->_Incoming();
    f->_Incoming();
    ASSERT_EQ(ChatState::sInvited, c->m_MsrpState);
    ASSERT_EQ(FTState::sInvited, f->m_MsrpState);
    c->Accept();
    f->Accept();
    EXPECT_EQ(ChatState::sConnecting, c->m_MsrpState);
    EXPECT_EQ(FTState::sAccepting, f->m_MsrpState);
    EXPECT_EQ(2u, media->m_OurSdp->Medias().Count());
    EXPECT_EQ("active", attribute(*ours(false), "setup"));
    EXPECT_EQ("passive", attribute(*ours(true), "setup"));
    EXPECT_EQ("chat1", str(c->m_MsrpSession->m_ToPath->id));
    EXPECT_EQ("peer1234", str(f->m_MsrpSession->m_ToPath->id));
    EXPECT_EQ(ports.port(5), c->m_Connector.m_Address.getPort());
}

TEST_F(FtPartTest, AcceptFailuresEndTheSessionAndReportClosedOnce) {
    const struct {
        const char* name;
        std::string offerAtAccept;
        const char* logged;
    } cases[] = {
        {"unknown setup", ftOffer("holdconn"), "Unknown a:setup type!"},
        {"no transfer section", peerSdp(peerPort(), {"path:" + peerPath(), "setup:active"}),
         "No valid media found for chat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SmartPtr<FTPtr> part = invited(ftOffer("active"));
        media->m_TheirSdp = parse(c.offerAtAccept);
        EXPECT_TRUE(part->Accept());
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(FTState::sEnd, part->m_MsrpState);
        expectEndedWithTheSession(*part.Raw());
    }
}

TEST_F(FtPartTest, AnswerToOurOffer) {
    struct Case {
        const char* setup;
        bool withSection;
        FTState state;
        bool waits;
        bool connects;
    } cases[] = {
        {"active", true, FTState::sAccepting, true, false},
        {"passive", true, FTState::sConnecting, false, true},
        {"actpass", true, FTState::sEnd, false, false},
        {"active", false, FTState::sEnd, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + (c.withSection ? "" : " without section"));
        TearDown();
        SetUp();
        SmartPtr<FTPtr> part = ft();
        part->m_Descriptor = reportPdf();
        part->Start();
        std::vector<std::string> answer{"recvonly", "path:" + peerPath(),
                                        std::string("setup:") + c.setup};
        if (c.withSection) answer.push_back(kSelector);
        media->m_TheirAppliedSdp = parse(peerSdp(peerPort(), answer));
        part->_Accept(response(200, "OK"));
        EXPECT_EQ(c.state, part->m_MsrpState);
        EXPECT_EQ(c.waits, waitingForIncoming(part->m_MsrpSession));
        EXPECT_FALSE(part->m_Connector.isEnabled());
        EXPECT_EQ(c.state == FTState::sEnd ? 0u : 1u, partCount());
        if (c.state == FTState::sEnd) {
            // These ends close the media session but report no closed.
            spinUntil([] { return false; }, 50);
            EXPECT_EQ(0, partSignals.closed);
        }
        EXPECT_EQ(c.connects, peerConnected(c.connects ? 5000 : 100));
    }
}

TEST_F(FtPartTest, OfferDecisions) {
    struct Case {
        const char* name;
        std::string sdp;
        MediaPartState base;
        FTState state;
        bool descriptor;
    } cases[] = {
        {"no description", "", MediaPartState::Pending, FTState::sBegin, false},
        {"chat only", peerSdp(peerPort(), {"path:" + peerPath(), "setup:active"}),
         MediaPartState::Pending, FTState::sBegin, false},
        {"selector refused", peerSdp(peerPort(), {"sendonly", "file-selector:size:0"}),
         MediaPartState::Pending, FTState::sBegin, false},
        {"new transfer", ftOffer("active"), MediaPartState::WaitingForFeedback, FTState::sInvited,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SmartPtr<FTPtr> part = ft();
        offer(part, c.sdp);
        EXPECT_EQ(c.base, part->m_State);
        EXPECT_EQ(c.state, part->m_MsrpState);
        EXPECT_EQ(c.descriptor, !part->m_Descriptor.isNull());
    }
}

TEST_F(FtPartTest, PortZeroEndsAndUnchangedKeepsTheTransfer) {
    SmartPtr<FTPtr> part = invited(ftOffer("active"));
    part->Accept();
    part->_Commit();
    const std::string agreed = ftOffer("active");
    media->m_TheirAppliedSdp = parse(agreed);

    part->m_State = MediaPartState::Active;
    offer(part, ftOffer("passive", {"connection:existing"}));
    EXPECT_EQ(MediaPartState::Pending, part->m_State);
    EXPECT_EQ(FTState::sAccepting, part->m_MsrpState);
    EXPECT_EQ("passive", attribute(*ours(true), "setup"));
    EXPECT_EQ("existing", attribute(*ours(true), "connection"));

    // A re-offer whose selector does not parse leaves the transfer as it was.
    const SmartPtr<DescriptorPtr> announced = part->m_Descriptor;
    part->m_State = MediaPartState::Active;
    offer(part, peerSdp(peerPort(), {"sendonly", "file-selector:size:0"}));
    EXPECT_EQ(announced.Raw(), part->m_Descriptor.Raw());
    EXPECT_EQ(FTState::sAccepting, part->m_MsrpState);

    part->m_State = MediaPartState::Active;
    offer(part, peerSdp(0, {"sendonly", kSelector}));
    EXPECT_EQ(MediaPartState::Pending, part->m_State);
    EXPECT_EQ(FTState::sEnd, part->m_MsrpState);
    EXPECT_EQ(0, partSignals.closed);
    EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
}

TEST_F(FtPartTest, DisplayErrorOfTheClosingMessage) {
    struct Case {
        const char* value;  // null: no header
        bool request;
        int displayError;
        const char* text;
    } cases[] = {
        {"false", false, 0, ""},
        {"FALSE", false, 1, "Busy Here"},
        {"true", false, 1, "Busy Here"},
        {nullptr, false, -1, ""},
        {"", false, -1, ""},
        {"true", true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "<none>");
        TearDown();
        SetUp();
        SmartPtr<FTPtr> part = ft();
        part->m_Descriptor = reportPdf();
        part->Start();
        SmartPtr<MessagePtr> message;
        if (c.request) {
            SmartPtr<RequestPtr> bye = new RequestPtr;
            bye->setMethod("BYE");
            message = SmartPtr<MessagePtr>(bye.Raw());
        } else {
            message = SmartPtr<MessagePtr>(response(486, "Busy Here").Raw());
        }
        if (c.value) message->addCustomHeader("X-Tessal-DisplayError", c.value);
        part->_Close(message);
        EXPECT_EQ(c.displayError, part->m_DisplayError);
        EXPECT_EQ(c.text, str(part->m_DisplayErrorText));
        EXPECT_EQ(FTState::sEnd, part->m_MsrpState);
        EXPECT_TRUE(log.contains("FT closed!"));
        EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
    }
}

TEST_F(FtPartTest, CloseInEndOnlyReadsTheDisplayError) {
    SmartPtr<FTPtr> part = ft();
    part->m_MsrpState = FTState::sEnd;
    SmartPtr<MessagePtr> message(response(480, "Temporarily Unavailable").Raw());
    message->addCustomHeader("x-tessal-displayerror", "yes");
    part->_Close(message);
    EXPECT_EQ(1, part->m_DisplayError);
    EXPECT_EQ("Temporarily Unavailable", str(part->m_DisplayErrorText));
    // An empty message keeps what the last one said.
    part->_Close(SmartPtr<MessagePtr>());
    EXPECT_EQ(1, part->m_DisplayError);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(0, partSignals.closed);
}

TEST_F(FtPartTest, UserAnswersOnlyWhileInvited) {
    SmartPtr<FTPtr> part = ft();
    expectUserAnswersIgnoredOutsideInvited(*part.Raw());
}

TEST_F(FtPartTest, OpenedIsDirectAndTheOfferersSessionEndRemovesTheStream) {
    Ovra::Msrp::Timing::setTestScale(100);
    SmartPtr<FTPtr> part = ft();
    part->m_Descriptor = reportPdf();
    part->Start();
    media->m_TheirAppliedSdp =
        parse(peerSdp(peerPort(), {"recvonly", "path:" + peerPath(), "setup:passive", kSelector}));
    part->_Accept(response(200, "OK"));
    ASSERT_EQ(FTState::sConnecting, part->m_MsrpState);
    // The listener takes the connection: the session opens on our side.
    ASSERT_TRUE(spinUntil([&] { return partSignals.opened == 1; }));
    EXPECT_EQ(FTState::sConnecting, partSignals.ftStateAtOpened);
    EXPECT_EQ(FTState::sActive, part->m_MsrpState);

    part->m_MsrpSession->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return part->m_MsrpState == FTState::sEnd; }));
    Ovra::Msrp::Timing::setTestScale(1);
    EXPECT_EQ(0, ours(true)->Port());
    EXPECT_EQ(MediaPartState::Updating, part->m_State);
    EXPECT_TRUE(spinUntil([&] { return partSignals.closed == 1; }));
}

}  // namespace
