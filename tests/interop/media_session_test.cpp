// The media session over INVITE sessions to real peers: the remote party's
// UPDATE offers in the early and the confirmed dialog from sipp
// (scenarios/uas_update.xml); our first INVITE's body and identity headers
// as a Python peer (peers/udp_peer.py) records them, its multipart bodies
// read back with Python's email package (tests/ovra/mime/reparse_multipart.py).
#include <QProcess>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ovra/sip/resource_list.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/property_provider_double.h"

namespace {

using MediaTest::PartDouble;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using Calls = std::vector<std::string>;
using TestSupport::spinUntil;

const char kOffer[] =
    "v=0\n"
    "o=uas 55 2 IN IP4 127.0.0.1\n"
    "s=-\n"
    "c=IN IP4 127.0.0.1\n"
    "t=0 0\n"
    "m=audio 6000 RTP/AVP 0\n";

class MediaSessionInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-media", ports.port(10));
    }
    void TearDown() override {
        if (!media.isNull()) media->Reset();
        media = nullptr;
        SipTest::release(session);
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    std::string peer() const { return "sip:uas@127.0.0.1:" + std::to_string(ports.port(10)); }

    // A media session with our fresh description (session id 321) on an
    // outgoing INVITE session of the test's own, its UPDATE, closed and
    // state-change slots connected, and a part of the test in Updating.
    void call() {
        media = new MediaSessionPtr;
        media->m_Stack = driver.stack();
        media->m_SessionId = 321;
        media->resetOurSdp();
        session = new SessionPtr(true);
        ASSERT_TRUE(session->Initialize(driver.stack()));
        media->m_Session = session;
        Ovra::Events::Connect(session->incomingUpdate, media.Raw(), &MediaSessionPtr::cbIncomingUpdate);
        Ovra::Events::Connect(session->closed, media.Raw(), &MediaSessionPtr::cbClosed);
        Ovra::Events::Connect(session->stateChange, media.Raw(), &MediaSessionPtr::cbStateChange);
        heard.events.clear();
        heard.watch(*session.Raw());
        part = new PartDouble;
        part->Initialize(media);
        part->m_State = MediaPartState::Updating;
        media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
        SmartPtr<RequestPtr> invite = SipTest::inviteTo(*session.Raw(), peer());
        Ovra::Sip::ParamHeader type;
        type.setValue(Bytes("application/sdp"));
        invite->setContentType(type);
        invite->setBody(media->m_OurSdp->toString());
        ASSERT_TRUE(session->StartSession(invite));
    }
    Interop::SippRun update(const std::string& body, const std::string& code, const std::string& answer) {
        Interop::SippRun run = sipp("uas_update.xml", driver.sipPort());
        run.fields = {{"TYPE", "application/sdp"}, {"BODY", body},   {"EARLYCODE", code},
                      {"EARLY", answer},             {"CONFIRMEDCODE", code}, {"CONFIRMED", answer}};
        return run;
    }
    // Both UPDATEs answered: the media session answers inside the INVITE
    // session's signal, before the test hears of it.
    bool bothAnswered() {
        return spinUntil(
            [&] { return std::count(heard.events.begin(), heard.events.end(), "incomingUpdate") == 2; },
            10000);
    }

    SmartPtr<MediaSessionPtr> media;
    SmartPtr<SessionPtr> session;
    SmartPtr<PartDouble> part;
    Ovra::Test::PropertyProviderDouble provider;
    SipTest::SessionHeard heard;
};

const char kOurAnswer[] = "SIP/2.0 200 OK.*o=alice 321 0 IN IP4 127\\.0\\.0\\.1";

TEST_F(MediaSessionInterop, UpdateOnACallIsAnsweredWithOurDescription) {
    const struct {
        const char* name;
        bool first, fallback;
        Calls checks;
    } cases[] = {
        {"first check", true, false, {"checkOfferedCodecs()"}},
        {"fallback check", false, true, {"checkOfferedCodecs()", "checkOfferedCodecsFallback()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(update(kOffer, "200", kOurAnswer)));
        call();
        media->createCall()->SetPropertyProvider(&provider);
        provider.setOfferedCodecsChecks(c.first, c.fallback);
        provider.clearCalls();
        ASSERT_TRUE(bothAnswered()) << sippSession.finish().output;
        EXPECT_EQ((Calls{"handleProvisional(UPDATE)@Updating", "handleNewSdp(false)@Updating"}), part->take());
        Calls both = c.checks;
        both.insert(both.end(), c.checks.begin(), c.checks.end());
        // The confirmed UPDATE's new description reaches the call part, which
        // answers it on our pending description.
        both.insert(both.end(), {"getSrtpMode()", "setAudioCodecs(remote)", "getSrtpMode()", "getAudioPort()"});
        EXPECT_EQ(both, provider.calls());
        EXPECT_EQ(0u, media->m_OurSdp->SessionVersion());
        ASSERT_FALSE(media->m_TheirAppliedSdp.isNull());
        EXPECT_EQ(2u, media->m_TheirAppliedSdp->SessionVersion());
        session->Close();
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        media->Reset();
        SipTest::release(session);
    }
}

TEST_F(MediaSessionInterop, UpdateThatCannotBeTakenIsRefused) {
    const struct {
        const char* name;
        bool callPart;
        const char* body;
        const char* answer;
        const char* logged;
    } cases[] = {
        {"no common codecs", true, kOffer, "488 No Common Codecs Found", "Should not happen.."},
        {"chat only", false, kOffer, "488 Internal fail", "Should not happen: call null or no provider."},
        {"no description", true, "hello", "488 Failed to extract sdp", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(update(c.body, "488", c.answer)));
        call();
        if (c.callPart) {
            media->createCall()->SetPropertyProvider(&provider);
        } else {
            media->createChat();
        }
        provider.setOfferedCodecsChecks(false, false);
        provider.clearCalls();
        ASSERT_TRUE(bothAnswered()) << sippSession.finish().output;
        EXPECT_TRUE(part->take().empty());
        if (c.logged) {
            EXPECT_EQ(2u, log.count(c.logged));
        }
        if (std::string(c.name) == "no common codecs") {
            EXPECT_EQ((Calls{"checkOfferedCodecs()", "checkOfferedCodecsFallback()", "checkOfferedCodecs()",
                             "checkOfferedCodecsFallback()"}),
                      provider.calls());
        }
        session->Close();
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        media->Reset();
        SipTest::release(session);
    }
}

TEST_F(MediaSessionInterop, OkWithoutAnyAnswerEndsWithAByeAfterTheAck) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_session.xml", driver.sipPort())));
    media = new MediaSessionPtr;
    ASSERT_TRUE(media->Initialize(driver.stack(), Ovra::Sip::parseUri(Interop::bytes(peer()))));
    session = media->m_Session;
    part = new PartDouble;
    part->Initialize(media);
    media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
    part->writeAudio(ports.port(6));
    part->doUpdate();
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_EQ(Ovra::Sip::Dialogs::MediaState::End, media->m_MediaState);
    EXPECT_EQ((Calls{"handleProvisional(180)@Updating", "handleClose(null)@Updating"}), part->take());
}

// First INVITEs ---------------------------------------------------------------

// The value of a header by name without regard to case; empty when absent.
std::string headerValue(const std::string& text, const std::string& name) {
    auto lower = [](std::string v) {
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
        return v;
    };
    const std::string key = "\r\n" + lower(name) + ":";
    const std::string low = lower(text.substr(0, text.find("\r\n\r\n")));
    const size_t at = low.find(key);
    if (at == std::string::npos) return std::string();
    size_t from = at + key.size();
    while (from < text.size() && text[from] == ' ') ++from;
    return text.substr(from, text.find("\r\n", from) - from);
}

// Python's email package's reading of a multipart body: one line per part,
// header, Content-Type parameter and body (see reparse_multipart.py).
std::vector<std::string> reparse(const std::string& body, const std::string& boundary) {
    QProcess process;
    process.start("python3", QStringList{QString::fromStdString(Interop::interopSourceDir() +
                                                                "/../ovra/mime/reparse_multipart.py"),
                                         QString::fromStdString(boundary)});
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 did not start";
        return {};
    }
    process.write(body.data(), static_cast<qint64>(body.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    std::vector<std::string> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
}

bool holdsLine(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class MediaFirstInvite : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-first", ports.port(10));
        // The multipart INVITEs stay on UDP, where the peer listens.
        driver.stack()->m_ServerSettings.setUdpSizeLimit(65000);
    }
    void TearDown() override {
        if (!media.isNull()) media->Reset();
        media = nullptr;
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    // Our first INVITE of a session that prepare set up, as the peer (which
    // answers 486) recorded it.
    std::string firstInvite(const std::function<void(MediaSessionPtr&)>& prepare) {
        Interop::PythonPeer peer;
        if (!peer.start(ports.port(10), 486)) return std::string();
        media = new MediaSessionPtr;
        const std::string uri = "sip:bob@127.0.0.1:" + std::to_string(ports.port(10));
        EXPECT_TRUE(media->Initialize(driver.stack(), Ovra::Sip::parseUri(Interop::bytes(uri))));
        prepare(*media.Raw());
        SmartPtr<PartDouble> part(new PartDouble);
        part->Initialize(media);
        media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
        part->writeAudio(4000);
        SmartPtr<SessionPtr> session = media->m_Session;
        part->doUpdate();
        EXPECT_TRUE(spinUntil([&] { return media->m_MediaState == Ovra::Sip::Dialogs::MediaState::End; },
                              10000))
            << qPrintable(peer.process().report());
        SipTest::release(session);
        for (const Interop::PeerRecord& record : peer.records())
            if (record.data.rfind("INVITE ", 0) == 0) return record.data;
        ADD_FAILURE() << "no INVITE recorded";
        return std::string();
    }
    static std::string bodyOf(const std::string& text) {
        const size_t at = text.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : text.substr(at + 4);
    }
    static std::string boundaryOf(const std::string& contentType) {
        const std::string key = "boundary=\"";
        const size_t at = contentType.find(key);
        if (at == std::string::npos) return std::string();
        return contentType.substr(at + key.size(), contentType.find('"', at + key.size()) - at - key.size());
    }

    SmartPtr<MediaSessionPtr> media;
};

TEST_F(MediaFirstInvite, OneToOneChatCarriesItsCpimMessageFirst) {
    const std::string invite = firstInvite([](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::OneToOneChat);
        m.m_SendCpim = true;
        m.setInviteId(Bytes("imdn-4711"));
        m.m_CpimMessage.Content = Bytes("Content-Type: text/plain\r\n\r\nhello");
    });
    const std::string type = headerValue(invite, "Content-Type");
    ASSERT_EQ(0u, type.rfind("multipart/mixed;boundary=\"", 0)) << invite;
    const std::string boundary = boundaryOf(type);
    ASSERT_FALSE(boundary.empty()) << type;
    const std::vector<std::string> parts = reparse(bodyOf(invite), boundary);
    ASSERT_GE(parts.size(), 6u) << invite;
    EXPECT_EQ("part", parts[0]);
    EXPECT_EQ("header Content-Type: Message/CPIM", parts[1]);
    const std::string cpim = parts[2];
    // The CPIM writer folds the long notification line.
    for (const char* line : {"From: <sip:alice@example.test>", "To: <sip:bob@127.0.0.1", "DateTime: 20",
                             "imdn.Message-ID: imdn-4711",
                             "imdn.Disposition-Notification: positive-delivery, negative-delivery,",
                             "processing, display\\r\\n\\r\\n", "hello"})
        EXPECT_NE(std::string::npos, cpim.find(line)) << line << " in " << cpim;
    EXPECT_EQ("part", parts[3]);
    EXPECT_EQ("header Content-Type: application/sdp", parts[4]);
    EXPECT_NE(std::string::npos, parts[5].find("m=audio 4000 RTP/AVP 0")) << parts[5];
    EXPECT_FALSE(holdsLine(parts, "defect"));

    const std::string plain = firstInvite([](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::OneToOneChat);
    });
    EXPECT_EQ("application/sdp", headerValue(plain, "Content-Type")) << plain;
    EXPECT_EQ(0u, bodyOf(plain).rfind("v=0\r\n", 0));
}

TEST_F(MediaFirstInvite, GroupChatSendsItsResourceListBesideTheSdp) {
    Ovra::Container::List<SmartPtr<Ovra::Sip::UriPtr>> uris;
    uris << Ovra::Sip::parseUri(Bytes("sip:carol@example.test"))
         << Ovra::Sip::parseUri(Bytes("sip:dave@example.test"));
    const Bytes list = Ovra::Sip::generateConferenceResourceListXml(uris, Bytes());
    const std::string invite = firstInvite([&](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::GroupChat);
        m.setConferenceResourceList(list);
    });
    EXPECT_EQ("recipient-list-invite", headerValue(invite, "Require")) << invite;
    const std::vector<std::string> parts = reparse(bodyOf(invite), boundaryOf(headerValue(invite, "Content-Type")));
    ASSERT_GE(parts.size(), 7u) << invite;
    EXPECT_EQ("header Content-Type: application/sdp", parts[1]);
    EXPECT_EQ("header Content-Type: application/resource-lists+xml", parts[4]);
    EXPECT_EQ("header Content-Disposition: recipient-list", parts[5]);
    EXPECT_NE(std::string::npos, parts[6].find("sip:carol@example.test")) << parts[6];

    const std::string empty = firstInvite([](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::GroupChat);
    });
    EXPECT_EQ("application/sdp", headerValue(empty, "Content-Type")) << empty;
    EXPECT_TRUE(headerValue(empty, "Require").empty()) << empty;
}

TEST_F(MediaFirstInvite, IdentityAndSessionInfoHeaders) {
    const std::string anonymous = firstInvite([](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::TwoPartyCall);
        m.m_Anonymous = true;
        m.setSessionExtraInfo(Ovra::Container::List<Bytes>() << Bytes("a") << Bytes("b"));
    });
    EXPECT_EQ(0u, headerValue(anonymous, "From").find("sip:anonymous@anonymous.invalid")) << anonymous;
    EXPECT_EQ("id", headerValue(anonymous, "Privacy")) << anonymous;
    EXPECT_EQ("sip:alice@example.test", headerValue(anonymous, "P-Preferred-Identity")) << anonymous;
    EXPECT_EQ("<a>, <b>", headerValue(anonymous, "VORQ-Session-Info")) << anonymous;
    EXPECT_EQ("<a>, <b>", headerValue(anonymous, "X-Vantrel-Client-Session-Info")) << anonymous;
    EXPECT_EQ("application/sdp", headerValue(anonymous, "Content-Type"));

    const std::string named = firstInvite([](MediaSessionPtr& m) {
        m.setType(Ovra::Sip::Dialogs::MediaType::TwoPartyCall);
    });
    EXPECT_NE(std::string::npos, headerValue(named, "From").find("sip:alice@example.test")) << named;
    EXPECT_TRUE(headerValue(named, "Privacy").empty());
    EXPECT_TRUE(headerValue(named, "VORQ-Session-Info").empty());
    EXPECT_TRUE(headerValue(named, "X-Vantrel-Client-Session-Info").empty());
}

}  // namespace
