// The chat and file-transfer media parts through the whole stack: sipp
// user agent clients offering MSRP media reach the session manager
// (scenarios/uac_msrp.xml, uac_msrp_refused.xml), our own offers go to sipp
// user agent servers (uas_msrp.xml, uas_msrp_cancel.xml). The test's plain
// listener stands where the peer's MSRP end is.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/ft_msrp/ft_sdp_info.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/msrp_driver_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::SippMessage;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;
using Ovra::Msrp::ConnectionSettings;
using Ovra::Sdp::Types::Media;
using Ovra::Sip::Dialogs::ChatPtr;
using Ovra::Sip::Dialogs::ChatState;
using Ovra::Sip::Dialogs::FTPtr;
using Ovra::Sip::Dialogs::FTState;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaType;
using TestSupport::spinUntil;

// Name, size, type and hash are each checked against the parsed descriptor. The name holds a
// space, so it only comes through whole if the quotes are honoured, and the hash is written as 20
// hex pairs with colons between them.
const char kSelector[] =
    "name:\"holiday photo.jpg\" size:123456 type:image/jpeg "
    "hash:sha-1:72:24:5F:E8:65:3D:DA:F3:71:36:2F:86:D4:71:91:3E:E4:A2:CE:2E";

// A re-INVITE of the sipp client after its ACK (@NEXT@ of uac_msrp.xml).
const char kReoffer[] = R"(  <send retrans="500">
    <![CDATA[

      INVITE [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-[call_number]-reinv
      From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]
      To: <sip:alice@[remote_ip]:[remote_port]>[peer_tag_param]
      Call-ID: [call_id]
      CSeq: 2 INVITE
      Contact: <sip:sipp@[local_ip]:[local_port]>
      Max-Forwards: 70
      Content-Type: application/sdp
      Content-Length: [len]

@SDP2@
    ]]>
  </send>
  <recv response="100" optional="true"/>
  <recv response="@REFINAL@"/>
  <send>
    <![CDATA[

      ACK [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-[call_number]-@REACK@
      From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]
      To: <sip:alice@[remote_ip]:[remote_port]>[peer_tag_param]
      Call-ID: [call_id]
      CSeq: 2 ACK
      Max-Forwards: 70
      Content-Length: 0

    ]]>
  </send>
  <pause milliseconds="200"/>
)";

// Counts a part's closed reports.
class Closings : public Ovra::Events::Object {
public:
    void chat(SmartPtr<ChatPtr>, SmartPtr<Ovra::Sip::MessagePtr>) { ++count; }
    void ft(SmartPtr<FTPtr>) { ++count; }
    int count = 0;
};

// A case builds sipp's SDP with chatSdp() or fileSdp() and starts sipp with it. announced() then
// gives the session made for sipp's INVITE, while outgoing() makes one of ours. bind() comes
// before Accept() or Start(), so that the part has its MSRP stack and connection policy when it
// begins to negotiate. After peer->finish(), answerIn() and offerReceived() read our SDP back from
// sipp's message log, which exists only if the run was started with the log arguments.
class MsrpMediaInterop : public Interop::MsrpDriverTest {
protected:
    void SetUp() override {
        Interop::MsrpDriverTest::SetUp();
        // Cases that loop over a table set the fixture up again.
        peer = std::make_unique<Interop::SippSession>();
        // Back to 0 for each round, as the cases wait for a count of exactly 1.
        closings.count = 0;
        // The index where this round's sessions begin. If two are already listed, announced()
        // waits for a third and sessions() skips the first two.
        m_Seen = driver.incomingMedia().size();
        // This is the port that sipp's SDP names as its MSRP end, so a connection attempt of our
        // stack shows up in peerConnected().
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, endpointPort()));
        startDriverAndMsrp("msrp");
    }
    void TearDown() override {
        // The MSRP sessions are disconnected first, because the wait further down needs their
        // connections to be ending. A session may have a chat, a transfer or neither, and a part
        // that never got an MSRP session is passed over.
        for (const SmartPtr<MediaSessionPtr>& m : sessions()) {
            if (!m->getChat().isNull() && !m->getChat()->m_MsrpSession.isNull())
                m->getChat()->m_MsrpSession->Disconnect();
            if (!m->getFiletransfer().isNull() && !m->getFiletransfer()->m_MsrpSession.isNull())
                m->getFiletransfer()->m_MsrpSession->Disconnect();
        }
        // Cleared only after the loop, which reaches our outgoing session through this member.
        ours = nullptr;
        listener.close();
        waitForMsrpConnectionsToEnd();
        msrp = nullptr;
        // The stack ends with the sessions still listed and lets go of the
        // INVITE sessions.
        driver.stop();
        // The scale isn't part of the fixture, so a value set by one case would carry over into
        // the next one.
        Ovra::Msrp::Timing::setTestScale(1);
        Interop::MsrpDriverTest::TearDown();
    }

    // A port where nothing listens.
    unsigned short nowhere() const { return ports.port(7); }
    // The port is a parameter because the path may name a different one than the m= line does.
    std::string peerPath(unsigned short port) const {
        return "msrp://127.0.0.1:" + std::to_string(port) + "/sippmsrp1;tcp";
    }
    std::string sippUri() const { return "sip:uas@127.0.0.1:" + std::to_string(ports.port(10)); }

    std::vector<SmartPtr<MediaSessionPtr>> sessions() const {
        // The driver outlives a table case's set-ups: only this round's.
        std::vector<SmartPtr<MediaSessionPtr>> all(driver.incomingMedia().begin() + m_Seen,
                                                   driver.incomingMedia().end());
        // Our own session isn't among the driver's incoming ones, so it is added here for
        // TearDown() to disconnect.
        if (!ours.isNull()) all.push_back(ours);
        return all;
    }

    // A description with one "message" section on port.
    static std::string sdp(unsigned short port, const std::vector<std::string>& attributes) {
        // Port 0 gives "m=message 0 TCP/MSRP *", which in SDP turns the stream off; the re-offer
        // that ends a chat is made this way.
        std::string text = "v=0\no=sipp 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                           "m=message " + std::to_string(port) + " TCP/MSRP *\n";
        for (const std::string& a : attributes) text += "a=" + a + "\n";
        return text;
    }
    // mPort goes into the m= line and pathPort into the path, so a case can tell which of the two
    // our side connects to. With an empty setup the attribute is left out altogether, which is not
    // the same as sending it without a value.
    std::string chatSdp(const std::string& setup, unsigned short mPort, unsigned short pathPort,
                        std::vector<std::string> more = {}) const {
        std::vector<std::string> a{"path:" + peerPath(pathPort), "accept-types:text/plain"};
        if (!setup.empty()) a.push_back("setup:" + setup);
        a.insert(a.end(), more.begin(), more.end());
        return sdp(mPort, a);
    }
    // sipp is the side that has the file, hence sendonly; our answer is expected to say recvonly.
    std::string fileSdp(const std::string& setup, const std::string& selector) const {
        return sdp(endpointPort(), {"sendonly", "path:" + peerPath(endpointPort()), "setup:" + setup,
                                "accept-types:image/jpeg", "file-selector:" + selector,
                                "file-transfer-id:sippxfer"});
    }

    // sipp offering sdp; its messages logged for reading back.
    bool offer(const char* scenario, const std::vector<std::pair<std::string, std::string>>& fields) {
        // Each field fills the mark of its name in the scenario, as SDP does for @SDP@.
        Interop::SippRun run = sipp(scenario, driver.sipPort());
        run.fields = fields;
        run.extra = Interop::sippMessageLogArguments(peer->folder() + "/messages.log");
        return peer->start(run);
    }
    bool offerUac(const std::string& body, int ackPauseMs = 200, const std::string& next = "",
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"SDP", body}, {"ACKPAUSE", std::to_string(ackPauseMs)}, {"HOLD", "300"}, {"NEXT", next}};
        // These come after NEXT, whose text can bring marks of its own: kReoffer needs SDP2,
        // REFINAL and REACK from here.
        fields.insert(fields.end(), more.begin(), more.end());
        return offer("uac_msrp.xml", fields);
    }
    // The media session the manager announced for sipp's INVITE.
    SmartPtr<MediaSessionPtr> announced() {
        // When no session turns up in 10 s, sipp's output goes into the failure and the result is
        // null, so callers check it before going on.
        if (!spinUntil([&] { return driver.incomingMedia().size() > m_Seen; }, 10000)) {
            ADD_FAILURE() << "no incoming media; sipp: " << peer->finish().output;
            return SmartPtr<MediaSessionPtr>();
        }
        return driver.incomingMedia().back();
    }
    std::vector<SippMessage> messages() {
        return Interop::readSippMessages(peer->folder() + "/messages.log");
    }
    // Our SDP in the first response of that status that sipp received.
    Ovra::Sdp::MessageSmartPtr answerIn(int status) {
        // The first match is enough, as a 200 sent again carries the same SDP. With no match the
        // result is null, which messageSection() turns into nullptr.
        for (const SippMessage& m : Interop::receivedResponses(messages()))
            if (m.status() == status && !m.message.isNull())
                return Ovra::Sdp::ParseMessage(m.message->getBody());
        return Ovra::Sdp::MessageSmartPtr();
    }
    // Our SDP in the INVITE sipp received.
    Ovra::Sdp::MessageSmartPtr offerReceived() {
        for (const SippMessage& m : Interop::receivedRequests(messages(), "INVITE"))
            if (!m.message.isNull()) return Ovra::Sdp::ParseMessage(m.message->getBody());
        return Ovra::Sdp::MessageSmartPtr();
    }
    // The result points at a section inside the description, so callers keep the description in a
    // variable of their own for as long as they use it.
    static const Media* messageSection(const Ovra::Sdp::MessageSmartPtr& d) {
        if (d.isNull()) return nullptr;
        for (const Media& m : d->Medias())
            if (m.Type() == "message") return &m;
        return nullptr;
    }
    static std::vector<std::string> attributes(const Media& m) {
        std::vector<std::string> out;
        // An attribute without a value comes out bare, as "sendrecv", the others as
        // "setup:active". The order of the SDP is kept, and the cases rely on it when they look at
        // the first and last line.
        for (const Ovra::Sdp::Types::Attribute& a : m.Attributes())
            out.push_back(str(a.Field()) + (a.Value().isEmpty() ? "" : ":" + str(a.Value())));
        return out;
    }
    bool peerConnected(int timeoutMs) {
        // The result is taken before the sockets are deleted, since the loop after it empties the
        // queue. Deleting them closes the connections, and a later call then sees only new ones.
        const bool got = spinUntil([&] { return listener.hasPendingConnections(); }, timeoutMs);
        while (QTcpSocket* s = listener.nextPendingConnection()) delete s;
        return got;
    }
    // A template because the chat and the transfer are separate types that share these two
    // setters.
    template <class Part>
    void bind(Part& part, int32_t policy = ConnectionSettings::UseSdpC) {
        ConnectionSettings settings;
        settings.connectionPolicy = policy;
        part.setConnectionSettings(settings);
        part.setMsrpStack(msrp);
    }
    // Our outgoing session towards sipp, as the IM chat or the outgoing
    // transfer takes it.
    SmartPtr<MediaSessionPtr> outgoing(MediaType type) {
        // Kept in the fixture as well as returned, so that TearDown() can disconnect its MSRP
        // session even when an ASSERT leaves the case early.
        ours = driver.stack()->getDialogManager()->getCreateSession(
            Ovra::Sip::parseUri(bytes(sippUri())));
        if (!ours.isNull()) ours->setType(type);
        return ours;
    }

    std::unique_ptr<Interop::SippSession> peer;
    QTcpServer listener;
    // Set by outgoing() only, and null in the cases where sipp places the call.
    SmartPtr<MediaSessionPtr> ours;
    size_t m_Seen = 0;
    Closings closings;
};

// Our setup has to complement the peer's. A peer that says active or nothing connects to us, so we
// answer passive and wait; one that says passive or actpass leaves it to us, so we answer active
// and open the connection.
TEST_F(MsrpMediaInterop, IncomingChatIsAnsweredByThePeersSetup) {
    struct Case {
        const char* setup;
        int32_t policy;
        const char* ours;
        bool connects;
    } cases[] = {
        {"", ConnectionSettings::UseSdpC, "passive", false},
        {"active", ConnectionSettings::UseSdpC, "passive", false},
        {"passive", ConnectionSettings::UseSdpC, "active", true},
        {"actpass", ConnectionSettings::UseSdpC, "active", true},
        {"actpass", ConnectionSettings::UseMsrpPath, "active", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " policy " + std::to_string(c.policy));
        // gtest has already set the fixture up once, so every round takes the previous set-up down
        // before it makes a new one. The last round's is left for gtest's own TearDown().
        TearDown();
        SetUp();
        // One of the two ports is the listener's and the other has nobody behind it. Under UseSdpC
        // the m= line holds the live port, under UseMsrpPath the path does, so a connection
        // arrives only if the policy picked the right source.
        const bool byPath = c.policy == ConnectionSettings::UseMsrpPath;
        // The ACK comes 800 ms after our 200.
        ASSERT_TRUE(offerUac(chatSdp(c.setup, byPath ? nowhere() : endpointPort(),
                                     byPath ? endpointPort() : nowhere()),
                             800));
        const SmartPtr<MediaSessionPtr> media = announced();
        ASSERT_FALSE(media.isNull());
        const SmartPtr<ChatPtr> chat = media->getChat();
        ASSERT_FALSE(chat.isNull());
        // Nothing is answered yet at this point: an incoming chat stays in this state until
        // Accept(), Reject() or Ignore() is called.
        EXPECT_EQ(MediaPartState::WaitingForFeedback, chat->m_State);
        EXPECT_EQ(ChatState::sInvited, chat->m_MsrpState);
        bind(*chat.Raw(), c.policy);
        Ovra::Events::Connect(chat->sigClosed, &closings, &Closings::chat);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(chat->Accept());
        // The waiting side waits before its answer leaves.
        EXPECT_EQ(!c.connects, msrp->m_WaitingSessions.Contains(chat->m_MsrpSession));
        if (c.connects) {
            // The ACK is still about 800 ms away here, so a connection at this moment would have
            // been opened too early.
            EXPECT_TRUE(msrp->m_Connections.isEmpty());
            // The clock has been running since just before Accept(). A connection made on sending
            // the 200 would arrive after a few milliseconds, one made on the ACK after about 800,
            // and the limit of 600 below tells the two apart with room for timer jitter.
            ASSERT_TRUE(peerConnected(10000));
            // Asked only once the ACK committed the exchange.
            EXPECT_GE(clock.elapsed(), 600);
            EXPECT_TRUE(log.contains("MSRP connecting to 127.0.0.1:" + std::to_string(endpointPort())));
        }
        // sipp has to be done before answerIn() reads the log it writes.
        const Interop::SippResult result = peer->finish();
        EXPECT_TRUE(result.passed) << result.output;

        const Ovra::Sdp::MessageSmartPtr answerSdp = answerIn(200);
        const Media* answer = messageSection(answerSdp);
        ASSERT_NE(nullptr, answer);
        const std::vector<std::string> lines = attributes(*answer);
        // An ASSERT, because front() and back() below are undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::string("setup:") + c.ours, lines.back());
        EXPECT_EQ("path:" + str(chat->m_MsrpSession->m_FromPath->Render()), lines.front());
        EXPECT_EQ(msrpPort(), answer->Port());
        // sipp's accept-types names text/plain alone, so the answer has no reason to bring up the
        // wrapper type.
        for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("message/cpim"));
        EXPECT_TRUE(spinUntil([&] { return closings.count == 1; }, 5000));
    }
}

TEST_F(MsrpMediaInterop, ChatPortZeroInAReofferEndsTheChat) {
    // The call starts with a live port, and kReoffer then sends the same section with port 0.
    // Turning a stream off is a valid change, so it gets a 200 and not an error. The ACK of a 2xx
    // is a transaction of its own in SIP, hence the branch ending in "reack" where the re-INVITE's
    // ends in "reinv".
    ASSERT_TRUE(offerUac(chatSdp("active", endpointPort(), endpointPort()), 100, kReoffer,
                         {{"SDP2", sdp(0, {"path:" + peerPath(endpointPort()), "setup:active"})},
                          {"REFINAL", "200"},
                          {"REACK", "reack"}}));
    const SmartPtr<MediaSessionPtr> media = announced();
    ASSERT_FALSE(media.isNull());
    const SmartPtr<ChatPtr> chat = media->getChat();
    bind(*chat.Raw());
    Ovra::Events::Connect(chat->sigClosed, &closings, &Closings::chat);
    chat->Accept();
    // gtest evaluates the streamed text only when the check fails, so on success finish() first
    // runs below.
    EXPECT_TRUE(spinUntil([&] { return closings.count == 1; }, 10000)) << peer->finish().output;
    EXPECT_EQ(ChatState::sEnd, chat->m_MsrpState);
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(MsrpMediaInterop, InvitedChatRejectedOrIgnored) {
    // The number is the final response the scenario waits for: Reject() has to send 603, Ignore()
    // has to send 486.
    for (const char* final : {"603", "486"}) {
        SCOPED_TRACE(final);
        TearDown();
        SetUp();
        ASSERT_TRUE(offer("uac_msrp_refused.xml", {{"SDP", chatSdp("active", endpointPort(), endpointPort())},
                                                   {"RINGS_OPTIONAL", "false"},
                                                   {"FINAL", final}}));
        const SmartPtr<MediaSessionPtr> media = announced();
        ASSERT_FALSE(media.isNull());
        const SmartPtr<ChatPtr> chat = media->getChat();
        EXPECT_EQ(ChatState::sInvited, chat->m_MsrpState);
        if (std::string(final) == "603")
            EXPECT_TRUE(chat->Reject());
        else
            EXPECT_TRUE(chat->Ignore());
        const Interop::SippResult result = peer->finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
}

TEST_F(MsrpMediaInterop, OurChatOfferAnsweredPassiveConnectsOnThe2xx) {
    Interop::SippRun run = sipp("uas_msrp.xml", driver.sipPort());
    run.fields = {{"SDP", chatSdp("passive", endpointPort(), endpointPort())}};
    run.extra = Interop::sippMessageLogArguments(peer->folder() + "/messages.log");
    // sipp must be up before chat->Start() sends the INVITE to its port.
    ASSERT_TRUE(peer->start(run));
    const SmartPtr<MediaSessionPtr> media = outgoing(MediaType::OneToOneChat);
    ASSERT_FALSE(media.isNull());
    const SmartPtr<ChatPtr> chat = media->createChat();
    bind(*chat.Raw());
    ASSERT_TRUE(chat->Start());
    // We offer actpass and sipp answers passive, which makes our side the one that connects.
    ASSERT_TRUE(peerConnected(10000)) << peer->finish().output;
    // Our end of the connection is up once its TCP connection is.
    EXPECT_TRUE(spinUntil([&] { return chat->m_MsrpState == ChatState::sActive; }, 5000))
        << ChatPtr::StateName(chat->m_MsrpState);
    // This ends the call, so that sipp's scenario can run to its end before its result is checked.
    media->Close();
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;

    const Ovra::Sdp::MessageSmartPtr offerSdp = offerReceived();
    const Media* offered = messageSection(offerSdp);
    ASSERT_NE(nullptr, offered);
    // The whole list is compared, so an attribute that is added, missing or moved fails the case.
    // The path must be the one our MSRP session really uses, as the peer addresses its frames to
    // it.
    EXPECT_EQ((std::vector<std::string>{"path:" + str(chat->m_MsrpSession->m_FromPath->Render()),
                                        "sendrecv", "setup:actpass", "accept-types:text/plain *"}),
              attributes(*offered));
}

// actpass is meant for offers: in an answer it leaves open which side connects. The chat ends
// instead of picking a role.
TEST_F(MsrpMediaInterop, OurChatOfferAnsweredActpassEndsTheChat) {
    Interop::SippRun run = sipp("uas_msrp.xml", driver.sipPort());
    run.fields = {{"SDP", chatSdp("actpass", endpointPort(), endpointPort())}};
    ASSERT_TRUE(peer->start(run));
    const SmartPtr<MediaSessionPtr> media = outgoing(MediaType::OneToOneChat);
    const SmartPtr<ChatPtr> chat = media->createChat();
    bind(*chat.Raw());
    Ovra::Events::Connect(chat->sigClosed, &closings, &Closings::chat);
    chat->Start();
    EXPECT_TRUE(spinUntil([&] { return chat->m_MsrpState == ChatState::sEnd; }, 10000))
        << peer->finish().output;
    EXPECT_TRUE(log.contains("Unknown a:setup type!"));
    // The session ends with a BYE, which sipp answers.
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
    // The address in the answer was a live one, so the absence of a connection shows that the chat
    // ended without trying it.
    EXPECT_FALSE(peerConnected(100));
}

TEST_F(MsrpMediaInterop, ClosingWhileInvitingCancelsOurInvite) {
    ASSERT_TRUE(peer->start(sipp("uas_msrp_cancel.xml", driver.sipPort())));
    const SmartPtr<MediaSessionPtr> media = outgoing(MediaType::OneToOneChat);
    const SmartPtr<ChatPtr> chat = media->createChat();
    bind(*chat.Raw());
    Ovra::Events::Connect(chat->sigClosed, &closings, &Closings::chat);
    chat->Start();
    // SIP allows a CANCEL only once a provisional response has come in, so the case waits for the
    // 180 before it closes the chat.
    ASSERT_TRUE(spinUntil([&] { return log.contains("180"); }, 10000));
    chat->Close();
    EXPECT_TRUE(spinUntil([&] { return closings.count == 1; }, 10000)) << peer->finish().output;
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(MsrpMediaInterop, AChatWeStartedThatIsNeverAttachedEndsItsSession) {
    // Scales the MSRP timers for this case, so that the attach time runs out within the 10 s
    // allowed below.
    Ovra::Msrp::Timing::setTestScale(50);
    Interop::SippRun run = sipp("uas_msrp.xml", driver.sipPort());
    // An answer of active makes us the passive side, which waits for a connection that the
    // listener never opens.
    run.fields = {{"SDP", chatSdp("active", endpointPort(), endpointPort())}};
    ASSERT_TRUE(peer->start(run));
    const SmartPtr<MediaSessionPtr> media = outgoing(MediaType::OneToOneChat);
    const SmartPtr<ChatPtr> chat = media->createChat();
    bind(*chat.Raw());
    chat->Start();
    // Nobody connects to us: the attach time runs out, the chat removes its
    // stream, and with the only stream gone the session ends with a BYE.
    EXPECT_TRUE(spinUntil([&] { return chat->m_MsrpState == ChatState::sEnd; }, 10000))
        << peer->finish().output;
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(MsrpMediaInterop, IncomingFileOfferIsAnsweredWithItsDescriptor) {
    ASSERT_TRUE(offerUac(fileSdp("actpass", kSelector), 200));
    const SmartPtr<MediaSessionPtr> media = announced();
    ASSERT_FALSE(media.isNull());
    const SmartPtr<FTPtr> ft = media->getFiletransfer();
    ASSERT_FALSE(ft.isNull());
    // A section with a file selector becomes a transfer, and no chat is made beside it.
    EXPECT_TRUE(media->getChat().isNull());
    EXPECT_EQ(MediaPartState::WaitingForFeedback, ft->m_State);
    ASSERT_FALSE(ft->m_Descriptor.isNull());
    EXPECT_EQ("holiday photo.jpg", str(ft->m_Descriptor->name));
    EXPECT_EQ(123456, ft->m_Descriptor->size);
    EXPECT_EQ("image/jpeg", str(ft->m_Descriptor->type));
    // The same 20 bytes as in kSelector, held as 40 hex digits without the colons.
    EXPECT_EQ("72245FE8653DDAF371362F86D471913EE4A2CE2E", str(ft->m_Descriptor->hash));
    bind(*ft.Raw());
    ASSERT_TRUE(ft->Accept());
    EXPECT_TRUE(peerConnected(10000));
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;

    const Ovra::Sdp::MessageSmartPtr answerSdp = answerIn(200);
        const Media* answer = messageSection(answerSdp);
    ASSERT_NE(nullptr, answer);
    const std::vector<std::string> lines = attributes(*answer);
    // The mirror of sipp's sendonly. The setup at the end of the list is active because sipp
    // offered actpass, which is also why the connection above came from our side.
    EXPECT_EQ("recvonly", lines.front());
    EXPECT_EQ("setup:active", lines.back());
    // Our own answer goes back through the parser, so these checks cover what we write as well as
    // what we read.
    const SmartPtr<DescriptorPtr> back = Ovra::Sip::Msrp::getInfo(*answer);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ("holiday photo.jpg", str(back->name));
    EXPECT_EQ(123456, back->size);
    EXPECT_EQ("image/jpeg", str(back->type));
    EXPECT_EQ(str(ft->m_Descriptor->hash), str(back->hash));
    // The id is sipp's own, returned unchanged, as it ties the answer to the transfer that was
    // offered.
    EXPECT_EQ("sippxfer", str(back->id));
    // 2 goes with the recvonly section of our answer; the section of our own file offer reads back
    // as 1.
    EXPECT_EQ(2, back->direction);
}

TEST_F(MsrpMediaInterop, FileSelectorThatDoesNotParseIsDeclined) {
    // The case makes no call on the media session: the 603 comes from the failed parse alone, with
    // nobody asked to accept or reject.
    ASSERT_TRUE(offer("uac_msrp_refused.xml", {{"SDP", fileSdp("actpass", "size:0")},
                                               {"RINGS_OPTIONAL", "true"},
                                               {"FINAL", "603"}}));
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(log.contains("Did not parse file selector"));
}

TEST_F(MsrpMediaInterop, ReofferWithASelectorThatDoesNotParseIsRefused) {
    // A new version of sipp's description; the 488's ACK is hop by hop,
    // on the re-INVITE's branch.
    std::string reoffer = fileSdp("actpass", "size:0");
    // The length 10 is that of "o=sipp 1 1". find() can't miss, as sdp() writes this line into
    // every description, and replace() would throw if it did.
    reoffer.replace(reoffer.find("o=sipp 1 1"), 10, "o=sipp 1 2");
    ASSERT_TRUE(offerUac(fileSdp("actpass", kSelector), 200, kReoffer,
                         {{"SDP2", reoffer},
                          {"REFINAL", "488"},
                          {"REACK", "reinv"}}));
    const SmartPtr<MediaSessionPtr> media = announced();
    ASSERT_FALSE(media.isNull());
    const SmartPtr<FTPtr> ft = media->getFiletransfer();
    ASSERT_FALSE(ft.isNull());
    bind(*ft.Raw());
    // The first offer has to be accepted, since the re-INVITE is only sent once sipp has
    // acknowledged our answer.
    ASSERT_TRUE(ft->Accept());
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(log.contains("Did not parse file selector"));
    // Refusing the new offer leaves the session as it was, so the descriptor is still that of the
    // first offer.
    ASSERT_FALSE(ft->m_Descriptor.isNull());
    EXPECT_EQ("holiday photo.jpg", str(ft->m_Descriptor->name));
}

TEST_F(MsrpMediaInterop, OurFileOfferCarriesTheDescriptor) {
    Interop::SippRun run = sipp("uas_msrp.xml", driver.sipPort());
    // The answer's selector describes the photo of kSelector and not the file offered below; what
    // the two sides have in common is the transfer id. The setup of passive makes us connect.
    run.fields = {{"SDP", sdp(endpointPort(), {"recvonly", "path:" + peerPath(endpointPort()),
                                           "setup:passive", "accept-types:*",
                                           std::string("file-selector:") + kSelector,
                                           "file-transfer-id:ours1"})}};
    run.extra = Interop::sippMessageLogArguments(peer->folder() + "/messages.log");
    ASSERT_TRUE(peer->start(run));
    const SmartPtr<MediaSessionPtr> media = outgoing(MediaType::FileTransfer);
    ASSERT_FALSE(media.isNull());
    const SmartPtr<FTPtr> ft = media->createFiletransfer();
    bind(*ft.Raw());
    SmartPtr<DescriptorPtr> d = new DescriptorPtr;
    // A quote or percent sign can't stand bare inside the quoted name of a selector. The name read
    // back at the end only matches if writing escapes these characters and reading restores them.
    d->name = "say \"cheese\" 100%.png";
    d->size = 987654;
    d->type = "image/png";
    d->hash = "0123456789ABCDEF0123456789ABCDEF01234567";
    d->id = "ours1";
    d->render = true;
    // Set before Start(), because the offer is built from the descriptor.
    ft->m_Descriptor = d;
    ASSERT_TRUE(ft->Start());
    ASSERT_TRUE(peerConnected(10000)) << peer->finish().output;
    media->Close();
    const Interop::SippResult result = peer->finish();
    EXPECT_TRUE(result.passed) << result.output;

    const Ovra::Sdp::MessageSmartPtr offerSdp = offerReceived();
    const Media* offered = messageSection(offerSdp);
    ASSERT_NE(nullptr, offered);
    // Read from the INVITE as sipp received it, so the comparison with d covers the way through
    // the SDP and not just the object in memory.
    const SmartPtr<DescriptorPtr> back = Ovra::Sip::Msrp::getInfo(*offered);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(str(d->name), str(back->name));
    EXPECT_EQ(d->size, back->size);
    EXPECT_EQ(str(d->type), str(back->type));
    EXPECT_EQ(str(d->hash), str(back->hash));
    EXPECT_EQ("ours1", str(back->id));
    // The render flag of the descriptor travels as a word in the SDP and comes back as the
    // disposition.
    EXPECT_EQ("render", str(back->disposition));
    EXPECT_EQ(1, back->direction);
}

}  // namespace
