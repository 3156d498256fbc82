// Chats over MSRP through the whole stack: sipp callers offering chats
// (support/caller_script.h) reach the messenger through the session
// manager; our chats go to sipp as the called party or the group chat
// service (scenarios/im_chat_uas.xml, im_chat_uas_refused.xml). Where the
// MSRP connection is made, msrp_endpoint.py stands at the peer's path.
#include <QJsonObject>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/msrp_endpoint.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_text.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::CallerScript;
using Interop::has;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::MediaType;
using State = Ovra::IM::ChatPtr::ChatState;
using ChatRef = SmartPtr<Ovra::IM::ChatPtr>;
using MsrpChatRef = SmartPtr<Ovra::Sip::Msrp::ChatPtr>;
using ParticipantRef = SmartPtr<Ovra::IM::ParticipantPtr>;
using Participants = Ovra::Container::List<ParticipantRef>;
using TestSupport::spinFor;
using TestSupport::spinUntil;

ParticipantRef participant(const std::string& uri, uint32_t status = 0) {
    ParticipantRef p(new Ovra::IM::ParticipantPtr);
    p->m_Uri = Ovra::Sip::parseUri(bytes(uri));
    p->m_Status = status;
    return p;
}

std::string text(const SmartPtr<Ovra::Sip::UriPtr>& u) {
    return u.isNull() ? "" : str(u->toString(false));
}

size_t occurrences(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// The value of the first header line of that name, any case.
std::string headerValue(const std::string& message, const std::string& name) {
    auto lower = [](std::string t) {
        for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    const std::string lowered = lower(message);
    const size_t at = lowered.find("\n" + lower(name) + ":");
    if (at == std::string::npos) return std::string();
    size_t from = at + name.size() + 2;
    while (from < message.size() && message[from] == ' ') ++from;
    const size_t end = message.find_first_of("\r\n", from);
    return message.substr(from, end - from);
}

// A chat section on port with our MSRP end's attributes.
std::string chatSdp(unsigned short port, const std::string& path, const std::string& setup,
                    const std::string& extra = "") {
    return "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
           "m=message " + std::to_string(port) + " TCP/MSRP *\na=accept-types:text/plain\n"
           "a=path:" + path + "\na=setup:" + setup + "\n" + extra;
}

// Every signal of the chats it watches and every announced chat.
class Heard : public Ovra::Events::Object {
public:
    void watch(Ovra::IM::ChatPtr& chat) {
        Ovra::Events::Connect(chat.sigProgress, this, &Heard::onProgress);
        Ovra::Events::Connect(chat.sigOpened, this, &Heard::onOpened);
        Ovra::Events::Connect(chat.sigClosed, this, &Heard::onClosed);
    }
    void onNewChat(ChatRef chat, Participants participants) {
        chats.push_back(MsrpChatRef(static_cast<Ovra::Sip::Msrp::ChatPtr*>(chat.Raw())));
        lists.push_back(participants);
        watch(*chat.Raw());
    }
    void onProgress(ChatRef) { events.push_back("progress"); }
    void onOpened(ChatRef) { events.push_back("opened"); }
    void onClosed(ChatRef, int status) { events.push_back("closed " + std::to_string(status)); }
    bool has(const std::string& e) const {
        for (const std::string& x : events)
            if (x == e) return true;
        return false;
    }

    std::vector<MsrpChatRef> chats;
    std::vector<Participants> lists;
    std::vector<std::string> events;
};

class ImChatInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-im", sippPort());
        Ovra::Sip::ServerSettings& settings = driver.stack()->m_ServerSettings;
        settings.setGroupChatServiceUri(bytes(serviceUri()));
        settings.setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes("+g.oma.sip-im"));
        // sipp listens on UDP only; multipart INVITEs stay there too.
        settings.setUdpSizeLimit(8000);
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(Ovra::Net::createFactory(), msrpPort(), 2048, 0, false, Bytes("use_sdp_c"), 0);
        messenger = new Ovra::Sip::Msrp::MessengerPtr;
        ASSERT_TRUE(messenger->Initialize(driver.stack(), msrp));
        Ovra::Events::Connect(messenger->sigNewChat, &heard, &Heard::onNewChat);
    }
    void TearDown() override {
        std::vector<MsrpChatRef> all = ours;
        all.insert(all.end(), heard.chats.begin(), heard.chats.end());
        for (const MsrpChatRef& c : all) c->Close();
        spinFor(100);
        for (const MsrpChatRef& c : all)
            if (!c->m_Chat.isNull() && !c->m_Chat->m_MsrpSession.isNull())
                c->m_Chat->m_MsrpSession->Disconnect();
        ours.clear();
        heard.chats.clear();
        spinUntil([&] { return msrp->m_Connections.isEmpty(); }, 2000);
        messenger = nullptr;
        msrp = nullptr;
        driver.stop();
        Interop::DriverTest::TearDown();
    }

    unsigned short sippPort() const { return ports.port(10); }
    unsigned short msrpPort() const { return ports.port(5); }
    unsigned short endpointPort() const { return ports.port(6); }
    std::string endpointPath() const {
        return "msrp://127.0.0.1:" + std::to_string(endpointPort()) + "/peerchat0001;tcp";
    }
    std::string serviceUri() const {
        return "sip:conference-factory@127.0.0.1:" + std::to_string(sippPort());
    }
    std::string peerUri(const std::string& user = "uas") const {
        return "sip:" + user + "@127.0.0.1:" + std::to_string(sippPort());
    }

    MsrpChatRef chat() {
        ours.push_back(MsrpChatRef(
            static_cast<Ovra::Sip::Msrp::ChatPtr*>(messenger->initializeChat().Raw())));
        heard.watch(*ours.back().Raw());
        return ours.back();
    }
    // A sipp caller with the script; extra arguments (another local IP).
    bool call(Interop::SippSession& sipp, const CallerScript& script,
              const std::vector<std::string>& extra = {}) {
        Interop::SippRun run = this->sipp("scripted.xml", driver.sipPort());
        run.fields = {{"SCENARIO", script.xml()}};
        run.extra = Interop::sippMessageLogArguments(sipp.folder() + "/messages.log");
        run.extra.insert(run.extra.end(), extra.begin(), extra.end());
        return sipp.start(run);
    }
    // sipp as the called party, answering 200 with sdp.
    bool answer(Interop::SippSession& sipp, const std::string& sdp, const std::string& end,
                const std::string& middle = "", const std::string& user = "uas",
                const std::string& contactParams = "") {
        Interop::SippRun run = this->sipp("im_chat_uas.xml", driver.sipPort());
        run.fields = {{"USER", user},
                      {"CONTACT", contactParams},
                      {"SDP", Interop::sippBody(sdp)},
                      {"MIDDLE", middle},
                      {"END", end}};
        run.extra = Interop::sippMessageLogArguments(sipp.folder() + "/messages.log");
        return sipp.start(run);
    }
    bool refuse(Interop::SippSession& sipp, const std::string& status) {
        Interop::SippRun run = this->sipp("im_chat_uas_refused.xml", driver.sipPort());
        run.fields = {{"STATUS", status}};
        run.extra = Interop::sippMessageLogArguments(sipp.folder() + "/messages.log");
        return sipp.start(run);
    }
    static std::vector<Interop::SippMessage> received(Interop::SippSession& sipp,
                                                      const std::string& method = "") {
        return Interop::receivedRequests(
            Interop::readSippMessages(sipp.folder() + "/messages.log"), method);
    }
    static std::vector<Interop::SippMessage> answers(Interop::SippSession& sipp) {
        return Interop::receivedResponses(Interop::readSippMessages(sipp.folder() + "/messages.log"));
    }
    void expectPassed(Interop::SippSession& sipp) {
        const Interop::SippResult result = sipp.finish();
        EXPECT_TRUE(result.passed) << result.output << trace();
    }
    // What the library logged of the chats, for a failure message.
    std::string trace() const {
        std::string out;
        for (const std::string& m : log.messages())
            if (has(m, "hat") || has(m, "MSRP") || has(m, "Msrp")) out += m + "\n";
        return out;
    }
    // The one chat the messenger announced, after a while for a second.
    MsrpChatRef announced() {
        if (!spinUntil([&] { return !heard.chats.empty(); }, 10000)) return MsrpChatRef();
        spinFor(200);
        EXPECT_EQ(1u, heard.chats.size()) << "announced twice";
        return heard.chats.front();
    }
    bool reaches(const MsrpChatRef& c, State state, int ms = 10000) {
        return spinUntil([&] { return c->m_State == state; }, ms);
    }

    // The end of a chat sipp answered: a BYE of its own, or ours awaited.
    static std::string sippBye() {
        return "  <send retrans=\"500\">\n    <![CDATA[\n\n"
               "      BYE [$contact] SIP/2.0\n"
               "      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-uas-bye\n"
               "      From:[$to];tag=uas-chat\n      To:[$from]\n      Call-ID: [call_id]\n"
               "      CSeq: 1 BYE\n      Max-Forwards: 70\n      Content-Length: 0\n\n"
               "    ]]>\n  </send>\n  <recv response=\"200\"/>\n";
    }
    static std::string ourBye() { return awaitAndAnswer("BYE", "200 OK", "uas-chat"); }
    // A request awaited and answered (a new To tag unless it is in a dialog).
    static std::string awaitAndAnswer(const std::string& method, const std::string& status,
                                      const std::string& tag = "") {
        return "  <recv request=\"" + method + "\"/>\n  <send>\n    <![CDATA[\n\n      SIP/2.0 " +
               status + "\n      [last_Via:]\n      [last_From:]\n      [last_To:]" +
               (tag.empty() ? ";tag=uas-" + method : "") +
               "\n      [last_Call-ID:]\n      [last_CSeq:]\n      Content-Length: 0\n\n"
               "    ]]>\n  </send>\n";
    }

    SmartPtr<Ovra::Msrp::StackPtr> msrp;
    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> messenger;
    Heard heard;
    std::vector<MsrpChatRef> ours;
};

// ---- the messenger ----

TEST_F(ImChatInterop, AChatInviteBecomesOneEvaluatingChatWithWhatItCarried) {
    const std::string cpimAndSdp =
        "--xyz\nContent-Type: message/cpim\n\nFrom: <sip:bob@example.test>\n"
        "To: <sip:alice@example.test>\n\nContent-Type: text/plain\n\nfirst words\n--xyz\n"
        "Content-Type: application/sdp\n\n" +
        chatSdp(endpointPort(), endpointPath(), "active") + "\n--xyz--";
    const struct {
        const char* name;
        const char* localIp;
        size_t identities;
    } cases[] = {{"from the server's address", "127.0.0.1", 2},
                 {"from elsewhere", "127.0.0.2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.chats.clear();
        heard.lists.clear();
        Interop::SippSession sipp;
        CallerScript script;
        script
            .invite({"P-Asserted-Identity: <sip:bob@example.test>", "P-Asserted-Identity: <tel:+15550100>"},
                    "multipart/mixed;boundary=xyz", cpimAndSdp)
            .expectFinal(603);
        ASSERT_TRUE(call(sipp, script, {"-i", c.localIp}));
        const MsrpChatRef chat = announced();
        ASSERT_FALSE(chat.isNull()) << sipp.finish().output;
        EXPECT_EQ(State::Evaluating, chat->m_State);
        ASSERT_EQ(1u, heard.lists[0].Count());
        EXPECT_EQ("sip:bob@" + std::string(c.localIp) + ":" + std::to_string(sippPort()),
                  text(heard.lists[0][0]->m_Uri));
        EXPECT_EQ(1u, chat->m_Participants->m_List.Count());
        EXPECT_EQ(c.identities, chat->getPAssertedIdentities().Count());
        // The CPIM content is all after the envelope, its MIME headers too.
        EXPECT_EQ("Content-Type: text/plain\r\n\r\nfirst words", str(chat->getCpimMsg().Content));
        EXPECT_TRUE(chat->getInviteId().isEmpty());
        EXPECT_FALSE(chat->isGroupChat());
        EXPECT_TRUE(chat->Reject());
        expectPassed(sipp);
        EXPECT_EQ(State::Closed, chat->m_State);
    }
    EXPECT_TRUE(log.contains("P-Asserted-Identity from untrusted source ignored: 127.0.0.2"));
}

TEST_F(ImChatInterop, AGroupChatInvitationNamesItsInitiator) {
    Interop::SippSession sipp;
    CallerScript script;
    script
        .invite({"Contact: <sip:chat-77@127.0.0.1>;isfocus", "Referred-By: <sip:carol@example.test>"},
                "application/sdp", chatSdp(endpointPort(), endpointPath(), "active"))
        .expectFinal(486);
    ASSERT_TRUE(call(sipp, script));
    const MsrpChatRef chat = announced();
    ASSERT_FALSE(chat.isNull()) << sipp.finish().output;
    ASSERT_EQ(1u, heard.lists[0].Count());
    EXPECT_EQ("sip:carol@example.test", text(heard.lists[0][0]->m_Uri));
    ASSERT_EQ(1u, chat->m_Participants->m_List.Count());
    EXPECT_TRUE(chat->isGroupChat());
    EXPECT_EQ("sip:chat-77@127.0.0.1", text(chat->getGroupChatId()));
    EXPECT_TRUE(chat->Ignore());
    expectPassed(sipp);
}

TEST_F(ImChatInterop, CallsAndFileTransfersMakeNoChat) {
    const struct {
        const char* name;
        std::string sdp;
    } cases[] = {
        {"call", "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                 "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n"},
        {"file transfer", chatSdp(endpointPort(), endpointPath(), "active",
                                  "a=file-selector:name:\"a.txt\" type:text/plain size:3\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = driver.incomingMedia().size();
        Interop::SippSession sipp;
        CallerScript script;
        script.invite({}, "application/sdp", c.sdp).pause(100);
        ASSERT_TRUE(call(sipp, script));
        ASSERT_TRUE(spinUntil([&] { return driver.incomingMedia().size() > before; }, 10000));
        spinFor(200);
        EXPECT_TRUE(heard.chats.empty());
        EXPECT_TRUE(driver.incomingMedia().back()->getChat().isNull());
        driver.incomingMedia().back()->Close();
        sipp.finish();
    }
}

// ---- one-to-one chats we open ----

TEST_F(ImChatInterop, AnOpenedChatReachesOpenAndEndsWithThePeersBye) {
    Interop::MsrpEndpoint endpoint;
    ASSERT_TRUE(endpoint.start(endpointPort(), endpointPath()));
    Interop::SippSession sipp;
    ASSERT_TRUE(answer(sipp, chatSdp(endpointPort(), endpointPath(), "passive", "a=max-size:3000\n"),
                       "  <pause milliseconds=\"300\"/>\n" + sippBye()));
    const MsrpChatRef c = chat();
    EXPECT_EQ(0u, c->getMaximumOutgoingMessageSize());
    ASSERT_TRUE(c->Open(Participants() << participant(peerUri()), Bytes("Lunch?"), false, false));
    EXPECT_EQ(State::Opening, c->m_State);
    EXPECT_EQ(MediaType::OneToOneChat, c->m_Session->getType());
    EXPECT_FALSE(c->Open(Participants() << participant(peerUri()), Bytes(), false, false));
    const size_t id = c->getInviteId().Length();
    EXPECT_TRUE(id >= 21 && id <= 32) << id;

    ASSERT_TRUE(reaches(c, State::Open)) << sipp.finish().output;
    EXPECT_EQ("Lunch?", str(c->getSubject()));
    EXPECT_EQ(3000u, c->getMaximumOutgoingMessageSize());
    ASSERT_TRUE(reaches(c, State::Closed)) << sipp.finish().output;
    EXPECT_TRUE(endpoint.violation().empty()) << endpoint.violation();
    spinFor(100);
    EXPECT_EQ((std::vector<std::string>{"opened", "closed 0"}), heard.events);
    expectPassed(sipp);

    const std::vector<Interop::SippMessage> invites = received(sipp, "INVITE");
    ASSERT_EQ(1u, invites.size());
    EXPECT_EQ(0u, invites[0].text.find("INVITE " + peerUri() + " SIP/2.0")) << invites[0].text;
    EXPECT_TRUE(has(invites[0].text, "m=message ")) << invites[0].text;
    EXPECT_FALSE(has(invites[0].text, "multipart")) << invites[0].text;
    EXPECT_FALSE(has(invites[0].text, "resource-lists")) << invites[0].text;
}

TEST_F(ImChatInterop, OurCloseOfAnOpenChatSendsByeWithoutClosedSignal) {
    Interop::MsrpEndpoint endpoint;
    ASSERT_TRUE(endpoint.start(endpointPort(), endpointPath()));
    Interop::SippSession sipp;
    ASSERT_TRUE(answer(sipp, chatSdp(endpointPort(), endpointPath(), "passive"), ourBye()));
    const MsrpChatRef c = chat();
    ASSERT_TRUE(c->Open(Participants() << participant(peerUri()), Bytes(), false, true));
    ASSERT_TRUE(reaches(c, State::Open)) << sipp.finish().output;
    EXPECT_TRUE(c->Close());
    EXPECT_EQ(State::Closed, c->m_State);
    expectPassed(sipp);
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"opened"}), heard.events);
    EXPECT_TRUE(log.contains("Ignoring cbClosed in state Closed") || !heard.has("closed 0"));

    // cpimInInvite: the INVITE carried a CPIM part beside the SDP.
    const std::vector<Interop::SippMessage> invites = received(sipp, "INVITE");
    ASSERT_EQ(1u, invites.size());
    EXPECT_TRUE(has(invites[0].text, "multipart/mixed")) << invites[0].text;
    EXPECT_TRUE(has(invites[0].text, "Message/CPIM")) << invites[0].text;
}

TEST_F(ImChatInterop, ARefusedInvitationGivesClosedWithItsStatus) {
    Interop::SippSession sipp;
    ASSERT_TRUE(refuse(sipp, "486 Busy Here"));
    const MsrpChatRef c = chat();
    ASSERT_TRUE(c->Open(Participants() << participant(peerUri()), Bytes(), false, false));
    ASSERT_TRUE(reaches(c, State::Closed)) << sipp.finish().output;
    spinFor(100);
    EXPECT_EQ((std::vector<std::string>{"closed 486"}), heard.events);
    expectPassed(sipp);
}

// ---- incoming chats ----

TEST_F(ImChatInterop, AnAcceptedChatOpensWhenThePeerConnects) {
    Interop::MsrpEndpoint endpoint;
    ASSERT_TRUE(endpoint.start(0, endpointPath()));
    Interop::SippSession sipp;
    CallerScript script;
    script
        .invite({}, "application/sdp",
                chatSdp(endpointPort(), endpointPath(), "active", "a=max-size:5000\n"))
        .expectFinal(200)
        .expectBye();
    ASSERT_TRUE(call(sipp, script));
    const MsrpChatRef chat = announced();
    ASSERT_FALSE(chat.isNull()) << sipp.finish().output;
    EXPECT_FALSE(chat->setMaximumIncomingMessageSize(100));
    EXPECT_TRUE(chat->Accept());
    EXPECT_EQ(State::Answering, chat->m_State);
    EXPECT_EQ(0u, chat->getMaximumOutgoingMessageSize());

    // Told our path, the endpoint connects to our listener.
    ASSERT_TRUE(spinUntil([&] { return answers(sipp).size() >= 1 || chat->m_State != State::Answering; },
                          5000));
    const std::string path = str(chat->m_Chat->m_MsrpSession->m_FromPath->Render());
    ASSERT_TRUE(endpoint.connectTo(msrpPort())) << endpoint.process().report();
    endpoint.send({{"to", QString::fromStdString(path)}, {"text", ""}});
    ASSERT_TRUE(reaches(chat, State::Open)) << sipp.finish().output;
    EXPECT_EQ(5000u, chat->getMaximumOutgoingMessageSize());
    EXPECT_FALSE(chat->Accept());
    EXPECT_TRUE(chat->Close());
    expectPassed(sipp);

    const std::vector<Interop::SippMessage> finals = answers(sipp);
    ASSERT_FALSE(finals.empty());
    EXPECT_TRUE(has(finals.back().text, "a=setup:passive")) << finals.back().text;
    EXPECT_TRUE(has(finals.back().text, "a=path:" + path)) << finals.back().text;
}

TEST_F(ImChatInterop, RejectAndIgnoreRefuseWithoutClosedSignal) {
    const struct {
        const char* name;
        bool (Ovra::Sip::Msrp::ChatPtr::*op)();
        int status;
    } cases[] = {{"Reject", &Ovra::Sip::Msrp::ChatPtr::Reject, 603},
                 {"Ignore", &Ovra::Sip::Msrp::ChatPtr::Ignore, 486}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.chats.clear();
        heard.events.clear();
        Interop::SippSession sipp;
        CallerScript script;
        script.invite({}, "application/sdp", chatSdp(endpointPort(), endpointPath(), "active"))
            .expectFinal(c.status);
        ASSERT_TRUE(call(sipp, script));
        const MsrpChatRef chat = announced();
        ASSERT_FALSE(chat.isNull()) << sipp.finish().output;
        EXPECT_TRUE((chat.Raw()->*c.op)());
        EXPECT_EQ(State::Closed, chat->m_State);
        expectPassed(sipp);
        spinFor(200);
        EXPECT_TRUE(heard.events.empty()) << heard.events.front();
    }
}

// ---- group chats ----

TEST_F(ImChatInterop, GroupChatsInviteTheServiceWithTheirResourceList) {
    const struct {
        const char* name;
        std::vector<std::string> users;
        bool force;
        size_t listed;
    } cases[] = {
        {"two participants", {"bob", "carol"}, false, 2},
        {"one, forced", {"bob"}, true, 1},
        {"the same one twice", {"bob", "bob"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sipp;
        ASSERT_TRUE(refuse(sipp, "486 Busy Here"));
        const MsrpChatRef chat = this->chat();
        Participants given;
        for (const std::string& u : c.users) given.Append(participant("sip:" + u + "@example.test"));
        ASSERT_TRUE(chat->Open(given, Bytes(), c.force, false));
        EXPECT_EQ(MediaType::GroupChat, chat->m_Session->getType());
        EXPECT_EQ(c.listed, chat->m_Participants->m_List.Count());
        expectPassed(sipp);
        const std::vector<Interop::SippMessage> invites = received(sipp, "INVITE");
        ASSERT_EQ(1u, invites.size());
        const std::string& invite = invites[0].text;
        EXPECT_EQ(0u, invite.find("INVITE " + serviceUri() + " SIP/2.0")) << invite;
        EXPECT_TRUE(has(invite, "application/resource-lists+xml")) << invite;
        EXPECT_EQ(c.users.size(), occurrences(invite, "<entry ")) << invite;
        EXPECT_TRUE(has(invite, "m=message ")) << invite;
    }
}

TEST_F(ImChatInterop, TheFocusBecomesTheGroupChatWhichReopensAfterItEnded) {
    Interop::MsrpEndpoint endpoint;
    ASSERT_TRUE(endpoint.start(endpointPort(), endpointPath()));
    Interop::SippSession sipp;
    ASSERT_TRUE(answer(sipp, chatSdp(endpointPort(), endpointPath(), "passive"),
                       ourBye(), "", "chat-1", ";isfocus"));
    const MsrpChatRef c = chat();
    ASSERT_TRUE(c->Open(Participants() << participant("sip:bob@example.test") << participant("sip:carol@example.test"),
                        Bytes(), false, false));
    ASSERT_TRUE(reaches(c, State::Open)) << sipp.finish().output;
    const std::string focus = "sip:chat-1@127.0.0.1:" + std::to_string(sippPort());
    EXPECT_EQ(focus, text(c->getGroupChatId()));
    EXPECT_TRUE(c->Close());
    EXPECT_EQ(State::Closed, c->m_State);
    expectPassed(sipp);

    // Ended, it reopens the group chat and ignores new participants.
    Interop::SippSession again;
    ASSERT_TRUE(refuse(again, "486 Busy Here"));
    ASSERT_TRUE(c->Open(Participants() << participant("sip:erin@example.test"), Bytes(), false, false));
    expectPassed(again);
    const std::vector<Interop::SippMessage> reopen = received(again, "INVITE");
    ASSERT_EQ(1u, reopen.size());
    EXPECT_EQ(0u, reopen[0].text.find("INVITE " + focus + " SIP/2.0")) << reopen[0].text;
    EXPECT_FALSE(has(reopen[0].text, "erin")) << reopen[0].text;
    EXPECT_EQ(2u, c->m_Participants->m_List.Count());
}

TEST_F(ImChatInterop, ParticipantsAreReferredToTheFocus) {
    // Each REFER starts a transaction of its own: two runs of a UAS that
    // answers one REFER with 202.
    Interop::SippSession sipp;
    Interop::SippRun run = this->sipp("uas_script.xml", driver.sipPort());
    run.fields = {{"STEPS", awaitAndAnswer("REFER", "202 Accepted")}};
    run.calls = 2;
    run.extra = Interop::sippMessageLogArguments(sipp.folder() + "/messages.log");
    ASSERT_TRUE(sipp.start(run));
    const std::string focus = "sip:chat-1@127.0.0.1:" + std::to_string(sippPort());
    const MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(
        messenger->rejoinGChat(Ovra::Sip::parseUri(bytes(focus))).Raw()));
    ours.push_back(c);
    c->m_Participants->addParticipant(participant("sip:bob@example.test", 2));
    c->m_Participants->addParticipant(participant("sip:carol@example.test", 3));

    SmartPtr<Ovra::IM::ParticipantsPtr> in(new Ovra::IM::ParticipantsPtr);
    in->addParticipant(participant("sip:carol@example.test"));
    EXPECT_FALSE(c->addParticipants(in));
    SmartPtr<Ovra::IM::ParticipantsPtr> more(new Ovra::IM::ParticipantsPtr);
    more->addParticipant(participant("sip:dave@example.test"));
    more->addParticipant(participant("sip:bob@example.test"));
    more->addParticipant(participant("sip:carol@example.test"));
    more->addParticipant(participant("sip:dave@example.test"));
    ASSERT_TRUE(c->addParticipants(more));
    EXPECT_EQ(3u, c->m_Participants->m_List.Count());
    ASSERT_TRUE(spinUntil([&] { return received(sipp, "REFER").size() == 1; }, 5000));
    SmartPtr<Ovra::IM::ParticipantsPtr> out(new Ovra::IM::ParticipantsPtr);
    out->addParticipant(participant("sip:bob@example.test"));
    out->addParticipant(participant("sip:nobody@example.test"));
    ASSERT_TRUE(c->removeParticipants(out));
    expectPassed(sipp);

    const std::vector<Interop::SippMessage> refers = received(sipp, "REFER");
    ASSERT_EQ(2u, refers.size());
    const std::string& add = refers[0].text;
    EXPECT_EQ(0u, add.find("REFER " + focus + " SIP/2.0")) << add;
    EXPECT_TRUE(has(add, "multiple-refer")) << add;
    EXPECT_EQ(1u, occurrences(add, "sip:dave@example.test")) << add;
    EXPECT_EQ(1u, occurrences(add, "sip:bob@example.test")) << add;
    EXPECT_EQ(0u, occurrences(add, "carol")) << add;
    EXPECT_EQ(2u, occurrences(add, "method=INVITE")) << add;
    const std::string& remove = refers[1].text;
    EXPECT_EQ(0u, remove.find("REFER " + focus + " SIP/2.0")) << remove;
    EXPECT_TRUE(has(headerValue(remove, "Refer-To"), "sip:bob@example.test;method=BYE")) << remove;
    EXPECT_FALSE(has(remove, "nobody")) << remove;
    for (const std::string& r : {add, remove}) {
        EXPECT_EQ("false", headerValue(r, "Refer-Sub")) << r;
        EXPECT_EQ("*;+g.oma.sip-im", headerValue(r, "Accept-Contact")) << r;
        EXPECT_TRUE(has(headerValue(r, "Contact"), ";+g.oma.sip-im")) << r;
    }
}

TEST_F(ImChatInterop, ARejoinedChatInvitesTheGroupChat) {
    Interop::SippSession sipp;
    ASSERT_TRUE(refuse(sipp, "486 Busy Here"));
    const std::string focus = "sip:chat-9@127.0.0.1:" + std::to_string(sippPort());
    const MsrpChatRef c(static_cast<Ovra::Sip::Msrp::ChatPtr*>(
        messenger->rejoinGChat(Ovra::Sip::parseUri(bytes(focus))).Raw()));
    ours.push_back(c);
    heard.watch(*c.Raw());
    ASSERT_TRUE(c->Open(Participants(), Bytes(), false, false));
    ASSERT_TRUE(reaches(c, State::Closed)) << sipp.finish().output;
    expectPassed(sipp);
    const std::vector<Interop::SippMessage> invites = received(sipp, "INVITE");
    ASSERT_EQ(1u, invites.size());
    EXPECT_EQ(0u, invites[0].text.find("INVITE " + focus + " SIP/2.0")) << invites[0].text;
}

}  // namespace
