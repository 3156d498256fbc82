// Chats over MSRP through the whole stack: sipp callers offering chats
// (support/caller_script.h) reach the messenger through the session
// manager; our chats go to sipp as the called party or the group chat
// service (scenarios/im_chat_uas.xml, im_chat_uas_refused.xml). Where the
// MSRP connection is made, msrp_endpoint.py stands at the peer's path.
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "ovra/imdn/imdn.h"
#include "ovra/is_composing/iscomposing.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/im_msrp/msrp_incoming_message.h"
#include "ovra/sip/im_msrp/msrp_messenger.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/chat_talk.h"
#include "tests/interop/support/msrp_driver_test.h"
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

// A Message/CPIM envelope from that sender around one MIME entity.
std::string cpim(const std::string& from, const std::string& type, const std::string& body,
                 const std::string& disposition = "") {
    return "From: <" + from + ">\r\nTo: <sip:alice@example.test>\r\n"
           "DateTime: 2024-01-01T10:00:00Z\r\nNS: imdn <urn:ietf:params:imdn>\r\n"
           "imdn.Message-ID: env-1\r\n\r\n" +
           (disposition.empty() ? "" : "Content-Disposition: " + disposition + "\r\n") +
           "Content-Type: " + type + "\r\n\r\n" + body;
}

// Active ones count as active only with a refresh.
std::string composingDocument(const std::string& state, const std::string& refresh = "120") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\">"
           "<state>" + state + "</state><contenttype>text/plain</contenttype>" +
           (refresh.empty() || state != "active" ? "" : "<refresh>" + refresh + "</refresh>") + "</isComposing>";
}

std::string imdnDocument(const std::string& id, const std::string& kind = "display") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<imdn xmlns=\"urn:ietf:params:imdn\">"
           "<message-id>" + id + "</message-id><datetime>2024-01-01T10:00:01Z</datetime>"
           "<" + kind + "-notification><status><" + (kind == "display" ? "displayed" : "delivered") +
           "/></status></" + kind + "-notification></imdn>";
}

const std::string kIsComposing = "application/im-iscomposing+xml";
const std::string kBob = "sip:bob@example.test";
const std::string kCarol = "sip:carol@example.test";

class ImChatInterop : public Interop::MsrpDriverTest {
protected:
    void SetUp() override {
        Interop::MsrpDriverTest::SetUp();
        startDriverAndMsrp("im");
        Ovra::Sip::ServerSettings& settings = driver.stack()->m_ServerSettings;
        settings.setGroupChatServiceUri(bytes(serviceUri()));
        settings.setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes("+g.oma.sip-im"));
        // sipp listens on UDP only; multipart INVITEs stay there too.
        settings.setUdpSizeLimit(8000);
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
        waitForMsrpConnectionsToEnd();
        messenger = nullptr;
        msrp = nullptr;
        driver.stop();
        Interop::MsrpDriverTest::TearDown();
    }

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

    // An open chat of ours, the endpoint at the peer's path: one-to-one
    // with sipp's called party, or a group chat of bob and carol whose
    // focus sipp plays. limit: our maximum incoming message size.
    MsrpChatRef openChat(Interop::SippSession& sipp, Interop::MsrpEndpoint& endpoint, bool group,
                         uint64_t limit = 0) {
        if (!endpoint.start(endpointPort(), endpointPath())) return MsrpChatRef();
        if (!answer(sipp, chatSdp(endpointPort(), endpointPath(), "passive"), ourBye(), "",
                    group ? "chat-1" : "uas", group ? ";isfocus" : ""))
            return MsrpChatRef();
        const MsrpChatRef c = chat();
        talk.watch(*c.Raw());
        if (limit) {
            EXPECT_TRUE(c->setMaximumIncomingMessageSize(limit));
        }
        const Participants who = group ? Participants() << participant(kBob) << participant(kCarol)
                                       : Participants() << participant(peerUri());
        if (!c->Open(who, Bytes(), false, false) || !reaches(c, State::Open)) return MsrpChatRef();
        return c;
    }
    static std::string ourPath(const MsrpChatRef& c) {
        return str(c->m_Chat->m_MsrpSession->m_FromPath->Render());
    }
    // The endpoint sends one message of that type to the chat.
    static bool say(Interop::MsrpEndpoint& endpoint, const MsrpChatRef& c, const std::string& type,
                    const std::string& body, QJsonObject more = QJsonObject()) {
        more["to"] = QString::fromStdString(ourPath(c));
        more["content_type"] = QString::fromStdString(type);
        if (!more.contains("pattern")) more["text"] = QString::fromStdString(body);
        return endpoint.send(more);
    }
    // Everything sent before has been handled once a CPIM marker from
    // sender, sent after it, has come through; the marker's own events go.
    bool settle(Interop::MsrpEndpoint& endpoint, const MsrpChatRef& c, const std::string& sender) {
        if (!say(endpoint, c, "Message/CPIM", cpim(sender, "text/plain", "marker"))) return false;
        const bool came = spinUntil([&] { return talk.has("completed text/plain marker"); }, 10000);
        spinFor(20);
        std::vector<std::string> kept;
        for (const std::string& e : talk.events)
            if (e != "completed text/plain marker") kept.push_back(e);
        talk.events = kept;
        return came;
    }
    // The messages the endpoint received of that content type.
    static std::vector<QJsonObject> receivedOf(const Interop::MsrpEndpoint& endpoint,
                                               const std::string& type) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& m : endpoint.events("message"))
            if (m["content_type"].toString().toStdString() == type) out.push_back(m);
        return out;
    }
    // The answers the endpoint got, by code, in order.
    static std::vector<int> answerCodes(const Interop::MsrpEndpoint& endpoint) {
        std::vector<int> codes;
        for (const QJsonObject& f : endpoint.frames("in"))
            if (f["kind"].toString() == "response") codes.push_back(f["code"].toInt());
        return codes;
    }

    SmartPtr<Ovra::Sip::Msrp::MessengerPtr> messenger;
    Heard heard;
    Interop::ChatTalk talk;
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
    ASSERT_TRUE(endpoint.connectTo(msrpPort())) << qPrintable(endpoint.process().report());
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

// ---- messages, typing and notifications inside a chat ----

TEST_F(ImChatInterop, IncomingMessagesAreSortedByKindAndAttributedToVerifiedSenders) {
    const std::string mallory = "sip:mallory@example.test";
    const std::string zed = "sip:zed@example.test";
    struct Row {
        const char* name;
        std::string type;
        std::string body;
        std::vector<std::string> heard;  // "P": the one-to-one chat's participant
    };
    const std::vector<Row> oneToOne = {
        {"plain text, no sender of its own", "text/plain", "hello",
         {"composing P false", "message P", "completed text/plain hello"}},
        {"CPIM text naming another sender", "Message/CPIM", cpim(mallory, "text/plain", "hi"),
         {"message P", "completed text/plain hi"}},
        {"typing in any letter case", "APPLICATION/IM-ISCOMPOSING+XML", composingDocument("active"),
         {"composing P true"}},
        {"CPIM typing", "message/cpim", cpim(mallory, kIsComposing, composingDocument("idle")),
         {"composing P false"}},
        {"CPIM notification by disposition", "Message/CPIM",
         cpim(mallory, "text/plain", imdnDocument("id-1"), "notification"), {"imdn 1 id-1"}},
        {"CPIM notification by type", "Message/CPIM",
         cpim(mallory, "Message/IMDN+XML", imdnDocument("id-2", "delivery")), {"imdn 0 id-2"}},
        {"CPIM typing marked as a notification", "Message/CPIM",
         cpim(mallory, kIsComposing, composingDocument("active"), "notification"),
         {"composing P true"}},
        {"a disposition other than notification", "Message/CPIM",
         cpim(mallory, "text/plain", "not one", "Notification"),
         {"message P", "completed text/plain not one"}},
        {"plain notification", "message/imdn+xml", imdnDocument("id-3"), {"imdn 1 id-3"}},
        {"CPIM notification that is not XML", "Message/CPIM",
         cpim(mallory, "message/imdn+xml", "<imdn", "notification"), {}},
        {"typing that is not XML", kIsComposing, "<isComposing", {}},
    };
    const std::vector<Row> group = {
        {"plain text", "text/plain", "from nobody known", {}},
        {"CPIM text of a member", "Message/CPIM", cpim(kBob, "text/plain", "hi all"),
         {"message " + kBob, "completed text/plain hi all"}},
        {"CPIM text of somebody not listed", "Message/CPIM", cpim(zed, "text/plain", "hey"),
         {"message " + zed, "completed text/plain hey"}},
        {"CPIM typing of a member", "Message/CPIM", cpim(kCarol, kIsComposing, composingDocument("active")),
         {"composing " + kCarol + " true"}},
        {"plain typing", kIsComposing, composingDocument("active"), {}},
    };
    for (bool isGroup : {false, true}) {
        SCOPED_TRACE(isGroup ? "group chat" : "one-to-one chat");
        Interop::MsrpEndpoint endpoint;
        Interop::SippSession sipp;
        driver.stack()->m_ServerSettings.setIsComposing1to1(true);
        driver.stack()->m_ServerSettings.setIsComposingGC(true);
        const MsrpChatRef c = openChat(sipp, endpoint, isGroup);
        ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
        const std::string p = isGroup ? std::string() : peerUri();
        for (const Row& row : isGroup ? group : oneToOne) {
            SCOPED_TRACE(row.name);
            talk.events.clear();
            ASSERT_TRUE(say(endpoint, c, row.type, row.body));
            ASSERT_TRUE(settle(endpoint, c, isGroup ? kBob : p)) << trace();
            std::vector<std::string> expected;
            for (std::string e : row.heard) {
                const size_t at = e.find(" P");
                if (at != std::string::npos && (at + 2 == e.size() || e[at + 2] == ' '))
                    e.replace(at + 1, 1, p);
                expected.push_back(e);
            }
            EXPECT_EQ(expected, talk.events);
        }
        // The last CPIM message (the marker) cleared its sender's typing.
        const ParticipantRef sender =
            c->m_Participants->getParticipant(Ovra::Sip::parseUri(bytes(isGroup ? kBob : p)));
        ASSERT_FALSE(sender.isNull());
        EXPECT_TRUE(sender->m_IsComposing.isNull());
        EXPECT_TRUE(c->Close());
        expectPassed(sipp);
        EXPECT_TRUE(endpoint.violation().empty()) << endpoint.violation();
    }
}

TEST_F(ImChatInterop, APlainMessageClearsTypingAndACpimOneDoesSoQuietly) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    driver.stack()->m_ServerSettings.setIsComposing1to1(true);
    const MsrpChatRef c = openChat(sipp, endpoint, false);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    const ParticipantRef peer = c->m_Participants->getParticipant(0u);
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "CPIM" : "plain");
        ASSERT_TRUE(say(endpoint, c, kIsComposing, composingDocument("active")));
        ASSERT_TRUE(spinUntil([&] { return !peer->m_IsComposing.isNull(); }, 5000));
        EXPECT_TRUE(peer->m_IsComposing->isActive());
        talk.events.clear();
        talk.modified.clear();
        if (wrapped)
            ASSERT_TRUE(say(endpoint, c, "Message/CPIM", cpim(kBob, "text/plain", "done")));
        else
            ASSERT_TRUE(say(endpoint, c, "text/plain", "done"));
        ASSERT_TRUE(spinUntil([&] { return talk.has("completed text/plain done"); }, 5000));
        EXPECT_TRUE(peer->m_IsComposing.isNull());
        std::vector<std::string> expected{"message " + peerUri(), "completed text/plain done"};
        if (!wrapped) expected.insert(expected.begin(), "composing " + peerUri() + " false");
        EXPECT_EQ(expected, talk.events);
        EXPECT_EQ(std::vector<std::string>{peerUri()}, talk.modified);
    }
    EXPECT_TRUE(c->Close());
    expectPassed(sipp);
}

TEST_F(ImChatInterop, ThePeersTypingComesOnceCompleteRunsOutAndFollowsTheSwitches) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    Ovra::Sip::ServerSettings& settings = driver.stack()->m_ServerSettings;
    settings.setIsComposing1to1(true);
    const MsrpChatRef c = openChat(sipp, endpoint, false);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    const ParticipantRef peer = c->m_Participants->getParticipant(0u);
    const std::string p = peerUri();

    // Active with a refresh of one second: it runs out on its own.
    ASSERT_TRUE(say(endpoint, c, kIsComposing, composingDocument("active", "1")));
    ASSERT_TRUE(spinUntil([&] { return talk.has("composing " + p + " true"); }, 5000));
    ASSERT_FALSE(peer->m_IsComposing.isNull());
    EXPECT_TRUE(peer->m_IsComposing->isActive());
    EXPECT_EQ(1u, peer->m_IsComposing->Refresh());
    talk.modified.clear();
    ASSERT_TRUE(spinUntil([&] { return !talk.modified.empty(); }, 5000));
    EXPECT_EQ(std::vector<std::string>{p}, talk.modified);
    EXPECT_FALSE(peer->m_IsComposing->isActive());

    talk.events.clear();
    ASSERT_TRUE(say(endpoint, c, kIsComposing, composingDocument("idle")));
    ASSERT_TRUE(settle(endpoint, c, p));
    EXPECT_EQ(std::vector<std::string>{"composing " + p + " false"}, talk.events);

    // In three chunks: handled once, when the last one has come.
    const std::string document = composingDocument("active");
    const std::string id = "typing-in-three";
    const int total = static_cast<int>(document.size());
    const int third = total / 3;
    talk.events.clear();
    for (int part = 0; part < 3; ++part) {
        const int from = part * third;
        const int length = part == 2 ? total - from : third;
        QJsonObject more{{"message_id", QString::fromStdString(id)}, {"offset", from}, {"total", total},
                         {"end", part == 2 ? "$" : "+"}};
        const size_t answered = answerCodes(endpoint).size();
        ASSERT_TRUE(say(endpoint, c, kIsComposing, document.substr(static_cast<size_t>(from),
                                                                   static_cast<size_t>(length)),
                        more));
        ASSERT_TRUE(spinUntil([&] { return answerCodes(endpoint).size() > answered; }, 5000));
        spinFor(100);
        if (part < 2) {
            EXPECT_TRUE(talk.events.empty()) << talk.events.front();
            ASSERT_TRUE(c->m_PendingIsComposing.Contains(bytes(p)));
            EXPECT_FALSE(c->m_PendingIsComposing.Value(bytes(p)).isNull());
        }
    }
    ASSERT_TRUE(spinUntil([&] { return !talk.events.empty(); }, 5000));
    spinFor(100);
    EXPECT_EQ(std::vector<std::string>{"composing " + p + " true"}, talk.events);

    // Switched off for one-to-one chats: ignored.
    settings.setIsComposing1to1(false);
    settings.setIsComposingGC(true);
    talk.events.clear();
    ASSERT_TRUE(say(endpoint, c, kIsComposing, composingDocument("idle")));
    ASSERT_TRUE(settle(endpoint, c, p));
    EXPECT_TRUE(talk.events.empty()) << talk.events.front();
    EXPECT_TRUE(c->Close());
    expectPassed(sipp);
}

TEST_F(ImChatInterop, TypingInAGroupChatFollowsItsOwnSwitch) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    Ovra::Sip::ServerSettings& settings = driver.stack()->m_ServerSettings;
    settings.setIsComposing1to1(true);
    settings.setIsComposingGC(false);
    const MsrpChatRef c = openChat(sipp, endpoint, true);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    ASSERT_TRUE(say(endpoint, c, "Message/CPIM", cpim(kCarol, kIsComposing, composingDocument("active"))));
    ASSERT_TRUE(settle(endpoint, c, kBob));
    EXPECT_TRUE(talk.events.empty()) << talk.events.front();
    // Ours stays quiet too.
    c->sendTypingNotification(true);
    EXPECT_FALSE(c->isTypingActive());
    settings.setIsComposingGC(true);
    ASSERT_TRUE(say(endpoint, c, "Message/CPIM", cpim(kCarol, kIsComposing, composingDocument("active"))));
    ASSERT_TRUE(settle(endpoint, c, kBob));
    EXPECT_EQ(std::vector<std::string>{"composing " + kCarol + " true"}, talk.events);
    c->sendTypingNotification(true);
    EXPECT_TRUE(c->isTypingActive());
    ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
        return !receivedOf(endpoint, "Message/CPIM").empty();
    }));
    const std::vector<QJsonObject> sent = receivedOf(endpoint, "Message/CPIM");
    ASSERT_EQ(1u, sent.size());
    const std::string content = sent[0]["content"].toString().toStdString();
    EXPECT_TRUE(has(content, "To: <sip:chat-1@127.0.0.1>")) << content;
    EXPECT_TRUE(has(content, "Content-Type: " + kIsComposing)) << content;
    EXPECT_TRUE(c->Close());
    expectPassed(sipp);
}

TEST_F(ImChatInterop, OurTypingGoesOutOnChangeAndIsRefreshedWhileActive) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    driver.stack()->m_ServerSettings.setIsComposing1to1(true);
    const MsrpChatRef c = openChat(sipp, endpoint, false);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    auto documents = [&] {
        std::vector<std::string> states;
        for (const QJsonObject& m : receivedOf(endpoint, kIsComposing)) {
            const std::string content = m["content"].toString().toStdString();
            EXPECT_TRUE(has(content, "<contenttype>text/plain</contenttype>")) << content;
            states.push_back(has(content, "<state>active</state>") ? "active"
                             : has(content, "<state>idle</state>") ? "idle"
                                                                  : content);
        }
        return states;
    };
    auto waitForDocuments = [&](size_t n) {
        return endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
            return receivedOf(endpoint, kIsComposing).size() >= n;
        }, 10000);
    };

    EXPECT_FALSE(c->isTypingActive());
    c->sendTypingNotification(true);
    c->sendTypingNotification(true);
    EXPECT_TRUE(c->isTypingActive());
    ASSERT_FALSE(c->m_OurIsComposing.isNull());
    EXPECT_EQ(96000u, c->m_OurIsComposing->timer().GetTimeout());
    EXPECT_TRUE(c->m_OurIsComposing->timer().IsRunning());
    c->sendTypingNotification(false);
    EXPECT_FALSE(c->isTypingActive());
    c->sendTypingNotification(false);
    // A created message ends our typing: active goes out again.
    c->sendTypingNotification(true);
    EXPECT_FALSE(c->createNewOutgoingMessage(false).isNull());
    EXPECT_FALSE(c->isTypingActive());
    c->sendTypingNotification(true);
    ASSERT_TRUE(waitForDocuments(5)) << trace();
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"active", "idle", "idle", "active", "active"}), documents());

    // Nobody to send to: logged, nothing sent.
    const Participants listed = c->m_Participants->m_List;
    for (size_t count : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(count);
        log.clear();
        c->m_Participants->m_List = Participants();
        if (count == 2) c->m_Participants->m_List << participant(kBob) << participant(kCarol);
        c->sendTypingNotification(false);
        c->sendDispositionNotification(Bytes("m-1"), Ovra::Date(), Ovra::IMDN::ImdnDelivery, true);
        EXPECT_EQ(2u, log.count("No participants!!"));
    }
    c->m_Participants->m_List = listed;

    // A foreign information object is reported; ours goes on.
    log.clear();
    c->cbUpdateOurIsComposing(SmartPtr<Ovra::IsComposing::InfoPtr>(
        new Ovra::IsComposing::InfoPtr(Ovra::Sip::parseUri(bytes(kBob)), Bytes("text/plain"), 0)));
    EXPECT_TRUE(log.contains("Assertion 'i == m_OurIsComposing' failed: \"Invalid iscomposing info!\""));
    // The attempts without a recipient had let our typing state go: the
    // refresh sends active anew.
    ASSERT_TRUE(waitForDocuments(6)) << trace();
    spinFor(200);
    const size_t before = documents().size();
    EXPECT_EQ(6u, before);
    EXPECT_EQ("active", documents().back());

    // The refresh, shortened: each expiry sends active again.
    Ovra::Msrp::Timing::setTestScale(100);
    c->sendTypingNotification(false);
    c->sendTypingNotification(true);
    ASSERT_FALSE(c->m_OurIsComposing.isNull());
    EXPECT_EQ(960u, c->m_OurIsComposing->timer().GetTimeout());
    ASSERT_TRUE(waitForDocuments(before + 4)) << trace();
    Ovra::Msrp::Timing::setTestScale(1);
    const std::vector<std::string> all = documents();
    EXPECT_EQ((std::vector<std::string>{"idle", "active", "active", "active"}),
              std::vector<std::string>(all.begin() + static_cast<long>(before),
                                       all.begin() + static_cast<long>(before) + 4));
    EXPECT_TRUE(c->isTypingActive());
    EXPECT_TRUE(c->Close());
    EXPECT_TRUE(c->m_OurIsComposing.isNull());
    expectPassed(sipp);
}

TEST_F(ImChatInterop, NotificationsInsideTheChatGoToItsRecipient) {
    const struct {
        const char* name;
        bool group;
        bool cpimForAll;
        std::string type;
        std::string to;
    } cases[] = {
        {"one-to-one", false, false, "message/imdn+xml", ""},
        {"one-to-one, CPIM for every chat", false, true, "Message/CPIM", "uas"},
        {"group chat", true, false, "Message/CPIM", "sip:chat-1@127.0.0.1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Interop::MsrpEndpoint endpoint;
        Interop::SippSession sipp;
        const MsrpChatRef c = openChat(sipp, endpoint, k.group);
        ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
        c->m_Settings.cpimForAllChats = k.cpimForAll;
        Ovra::Date when;
        when.now(true);
        c->sendDispositionNotification(Bytes("acked-1"), when, Ovra::IMDN::ImdnDisplay, true);
        ASSERT_TRUE(endpoint.waitFor([&](const Interop::MsrpEndpoint::Records&) {
            return !receivedOf(endpoint, k.type).empty();
        })) << trace();
        const std::string content = receivedOf(endpoint, k.type)[0]["content"].toString().toStdString();
        EXPECT_TRUE(has(content, "<message-id>acked-1</message-id>")) << content;
        EXPECT_TRUE(has(content, "display-notification")) << content;
        EXPECT_TRUE(has(content, "sip:alice@example.test")) << content;
        if (k.type == "Message/CPIM") {
            EXPECT_TRUE(has(content, "Content-Disposition: notification\r\nContent-Type: message/imdn+xml\r\n"))
                << content;
            EXPECT_TRUE(has(content, "To: <" + (k.group ? k.to : "sip:uas@127.0.0.1") + ">")) << content;
        } else {
            EXPECT_FALSE(has(content, "Content-Disposition")) << content;
        }
        EXPECT_TRUE(c->Close());
        expectPassed(sipp);
    }
}

TEST_F(ImChatInterop, ANotificationOutsideTheChatIsAMessageToTheAssertedIdentityOrTheParticipant) {
    const unsigned short callerPort = ports.port(16);
    const struct {
        const char* name;
        const char* localIp;
        std::string target;
    } cases[] = {
        {"invited from the server's address", "127.0.0.1", "sip:bob@example.test"},
        {"invited from elsewhere", "127.0.0.2", "sip:bob@127.0.0.2:" + std::to_string(callerPort)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        heard.chats.clear();
        heard.lists.clear();
        Interop::SippSession uas;
        Interop::SippRun server = this->sipp("uas_script.xml", driver.sipPort());
        server.fields = {{"STEPS", awaitAndAnswer("MESSAGE", "200 OK")}};
        server.extra = Interop::sippMessageLogArguments(uas.folder() + "/messages.log");
        ASSERT_TRUE(uas.start(server));

        Interop::SippSession caller;
        CallerScript script;
        script
            .invite({"P-Asserted-Identity: <sip:bob@example.test>", "P-Asserted-Identity: <tel:+15550100>"},
                    "application/sdp", chatSdp(endpointPort(), endpointPath(), "active"))
            .expectFinal(603);
        Interop::SippRun run = this->sipp("scripted.xml", driver.sipPort());
        run.port = callerPort;
        run.mediaPort = ports.port(18);
        run.controlPort = ports.port(22);
        run.fields = {{"SCENARIO", script.xml()}};
        run.extra = Interop::sippMessageLogArguments(caller.folder() + "/messages.log");
        run.extra.insert(run.extra.end(), {"-i", k.localIp});
        ASSERT_TRUE(caller.start(run));
        const MsrpChatRef c = announced();
        ASSERT_FALSE(c.isNull()) << caller.finish().output;

        // No single participant of a one-to-one chat: logged, nothing sent.
        const Participants listed = c->m_Participants->m_List;
        for (size_t count : {size_t(0), size_t(2)}) {
            log.clear();
            c->m_Participants->m_List = Participants();
            if (count == 2) c->m_Participants->m_List << participant(kBob) << participant(kCarol);
            c->sendDispositionNotification(Bytes("acked-2"), Ovra::Date(), Ovra::IMDN::ImdnDelivery, false);
            EXPECT_TRUE(log.contains("CHAT: No participants!!")) << count;
        }
        c->m_Participants->m_List = listed;

        Ovra::Date when;
        when.now(true);
        c->sendDispositionNotification(Bytes("acked-2"), when, Ovra::IMDN::ImdnDelivery, false);
        expectPassed(uas);
        EXPECT_TRUE(c->Reject());
        expectPassed(caller);

        const std::vector<Interop::SippMessage> messages = received(uas, "MESSAGE");
        ASSERT_EQ(1u, messages.size());
        const std::string& m = messages[0].text;
        EXPECT_EQ(0u, m.find("MESSAGE " + k.target + " SIP/2.0")) << m;
        EXPECT_TRUE(has(headerValue(m, "To"), k.target)) << m;
        EXPECT_FALSE(has(headerValue(m, "To"), "tag=")) << m;
        EXPECT_TRUE(has(headerValue(m, "From"), "sip:alice@example.test")) << m;
        EXPECT_TRUE(has(headerValue(m, "From"), ";tag=")) << m;
        EXPECT_EQ("Message/CPIM", headerValue(m, "Content-Type")) << m;
        EXPECT_TRUE(has(m, "imdn.Message-ID: acked-2\r\n")) << m;
        EXPECT_TRUE(has(m, "Content-Type: message/imdn+xml\r\nContent-Disposition: notification\r\n\r\n"))
            << m;
        EXPECT_TRUE(has(m, "<message-id>acked-2</message-id>")) << m;
        EXPECT_TRUE(has(m, "delivery-notification")) << m;
    }
}

TEST_F(ImChatInterop, AMessagePastOurLimitIsRefusedWith413AndTheChatGoesOn) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    const MsrpChatRef c = openChat(sipp, endpoint, false, 4096);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    EXPECT_EQ(4096, c->m_Chat->m_Settings.maxMessageSize);
    const std::string p = peerUri();

    // Announced larger: refused from the first chunk on, never announced.
    const size_t answered = answerCodes(endpoint).size();
    ASSERT_TRUE(say(endpoint, c, "text/plain", "", QJsonObject{{"pattern", 10000}, {"chunk", 1024}}));
    ASSERT_TRUE(spinUntil([&] { return answerCodes(endpoint).size() >= answered + 10; }, 10000)) << trace();
    const std::vector<int> codes = answerCodes(endpoint);
    EXPECT_EQ(std::vector<int>(10, 413), std::vector<int>(codes.begin() + static_cast<long>(answered), codes.end()));
    ASSERT_TRUE(settle(endpoint, c, p));
    EXPECT_TRUE(talk.events.empty()) << talk.events.front();

    // Without a total: announced, then refused once past the limit. The
    // content is delivered queued: the chunk that passes the limit, and on
    // a busy loop one or two more, may still be answered 200 before the
    // refusal; from then on every chunk is answered 413.
    auto refusedPastTheLimit = [&](const std::vector<int>& paced) {
        ASSERT_EQ(8u, paced.size());
        EXPECT_EQ(std::vector<int>(4, 200), std::vector<int>(paced.begin(), paced.begin() + 4));
        const auto firstRefused = std::find(paced.begin(), paced.end(), 413);
        EXPECT_NE(paced.end(), firstRefused);
        EXPECT_EQ(std::vector<int>(static_cast<size_t>(paced.end() - firstRefused), 413),
                  std::vector<int>(firstRefused, paced.end()));
    };
    auto pacedAnswers = [&](const std::string& type) {
        const size_t before = answerCodes(endpoint).size();
        EXPECT_TRUE(say(endpoint, c, type, "",
                        QJsonObject{{"pattern", 8192}, {"chunk", 1024}, {"total", "*"}, {"paced", true}}));
        EXPECT_TRUE(spinUntil([&] { return answerCodes(endpoint).size() >= before + 8; }, 10000)) << trace();
        const std::vector<int> codes = answerCodes(endpoint);
        return std::vector<int>(codes.begin() + static_cast<long>(before), codes.end());
    };
    refusedPastTheLimit(pacedAnswers("text/plain"));
    ASSERT_TRUE(spinUntil([&] { return talk.has("failed 0"); }, 5000)) << trace();
    EXPECT_EQ((std::vector<std::string>{"composing " + p + " false", "message " + p, "failed 0"}),
              talk.events);
    ASSERT_FALSE(talk.messages.empty());
    EXPECT_TRUE(talk.messages.back()->getContent().isEmpty());

    // A CPIM one is refused alike, before anybody hears of it.
    talk.events.clear();
    refusedPastTheLimit(pacedAnswers("Message/CPIM"));
    ASSERT_TRUE(settle(endpoint, c, p));
    EXPECT_TRUE(talk.events.empty()) << talk.events.front();

    // The chat goes on; a message of exactly the limit arrives whole.
    talk.events.clear();
    ASSERT_TRUE(say(endpoint, c, "text/plain", "", QJsonObject{{"pattern", 4096}, {"chunk", 1000}}));
    ASSERT_TRUE(say(endpoint, c, "text/plain", "still here"));
    ASSERT_TRUE(spinUntil([&] { return talk.has("completed text/plain still here"); }, 10000)) << trace();
    EXPECT_TRUE(talk.has("completed text/plain 4096 bytes"));
    EXPECT_FALSE(talk.has("failed 0"));
    EXPECT_TRUE(c->Close());
    expectPassed(sipp);
    EXPECT_TRUE(endpoint.violation().empty()) << endpoint.violation();
}

TEST_F(ImChatInterop, WithoutALimitOfOursTheCapOfASipBodyHolds) {
    Interop::MsrpEndpoint endpoint;
    Interop::SippSession sipp;
    const MsrpChatRef c = openChat(sipp, endpoint, false);
    ASSERT_FALSE(c.isNull()) << sipp.finish().output << trace();
    EXPECT_EQ(0, c->m_Chat->m_Settings.maxMessageSize);
    const size_t answered = answerCodes(endpoint).size();
    ASSERT_TRUE(say(endpoint, c, "text/plain", "",
                    QJsonObject{{"pattern", 1024}, {"total", 16 * 1024 * 1024 + 1}, {"end", "+"}}));
    ASSERT_TRUE(spinUntil([&] { return answerCodes(endpoint).size() > answered; }, 10000)) << trace();
    EXPECT_EQ(413, answerCodes(endpoint).back());
    ASSERT_TRUE(settle(endpoint, c, peerUri()));
    EXPECT_TRUE(talk.events.empty()) << talk.events.front();

    const int size = 5000000;
    ASSERT_TRUE(say(endpoint, c, "text/plain", "", QJsonObject{{"pattern", size}, {"chunk", 65536}}));
    ASSERT_TRUE(spinUntil([&] { return talk.has("completed text/plain 5000000 bytes"); }, 60000)) << trace();
    const Bytes& content = talk.messages.back()->getContent();
    bool asSent = content.Length() == static_cast<unsigned long>(size);
    for (int i = 0; asSent && i < size; ++i) asSent = content.Ptr()[i] == static_cast<char>('a' + i % 26);
    EXPECT_TRUE(asSent);
    EXPECT_TRUE(c->Close());
    expectPassed(sipp);
}

}  // namespace
