/*
 * Builds on StackFixture to start one stack and to play the remote SIP party on the loopback
 * socket. A test gets its session from outgoing(), which returns the INVITE as the peer read it,
 * or from incoming(), which sends the peer's INVITE and picks up the session the stack made for
 * it; both keep it in session and m_All. What the session reports gathers in heard, and settle()
 * waits, then hands the events over and leaves the list empty. reply() remembers the local tag
 * that peerRequest() later puts into To, so in-dialog requests need a reply() before them.
 */
#pragma once

// The INVITE session tests' stack and loopback peer: a session of the test
// towards or from the peer, the peer's requests and answers, and what the
// session told its owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ovra/sip/ist.h"
#include "ovra/sip/nist.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/utils/sip_refer.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/support/schedule_check.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace SessionTest {

using namespace SipStackTest;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::IST;
using Ovra::Sip::MessagePtr;
using Ovra::Sip::NIST;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using Ovra::Sip::Dialogs::SessionState;
using Heard = SipTest::SessionHeard;
using TestSupport::spinFor;
using TestSupport::spinUntil;

inline std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower has undefined behaviour for a negative
    // char, which bytes above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Header values by name without regard to case, in order.
inline std::vector<std::string> values(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    const std::string key = lower(name) + ":";
    // Starting at the first line break skips the request or status line. Each line break found
    // then serves as the start of the next line.
    size_t at = text.find("\r\n");
    while (at != std::string::npos) {
        const size_t from = at + 2;
        const size_t end = text.find("\r\n", from);
        // The blank line ends the headers, so text in the body is not taken for a header. A last
        // line without a line break is left out too.
        if (end == std::string::npos || end == from) break;
        const std::string line = text.substr(from, end - from);
        // The colon belongs to the key, so "Accept" does not find "Accept-Contact". For a line
        // shorter than the key, substr just gives the whole line.
        if (lower(line.substr(0, key.size())) == key) {
            size_t v = key.size();
            while (v < line.size() && line[v] == ' ') ++v;
            out.push_back(line.substr(v));
        }
        at = end;
    }
    return out;
}

inline std::string value(const std::string& text, const std::string& name) {
    const std::vector<std::string> all = values(text, name);
    // A missing header and a header without a value both give the empty string; use values() to
    // tell them apart.
    return all.empty() ? std::string() : all.front();
}

// Serialises a message without sending it, so that a template can be read with value() like text
// off the wire.
template <class M>
inline std::string wire(const SmartPtr<M>& message) {
    return str(Ovra::Sip::Writer(message).write(false));
}

inline std::string party(const SmartPtr<UriHeaderPtr>& header) { return str(static_cast<Bytes>(*header.Raw())); }

// A response gives "SIP/2.0" and an empty text gives "", so a comparison with a method name also
// fails cleanly when nothing arrived.
inline std::string methodOf(const std::string& text) { return text.substr(0, text.find(' ')); }

inline const char kSdp[] =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 4000 RTP/AVP 0\r\n";

class Session : public StackFixture {
public:
    void SetUp() override {
        StackFixture::SetUp();
        settings.setSipDomain(Bytes("example.test"));
        ASSERT_TRUE(start());
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")));
        stack->setIdentity(identity);
        // One authenticator for each kind of challenge, proxy and server. The realm is the one the
        // tests' challenges name.
        stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(new AuthenticatorPtr(
            Bytes("example.test"), Ovra::Sip::AuthProxy, Bytes("alice"), Bytes("secret"))));
        stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(new AuthenticatorPtr(
            Bytes("example.test"), Ovra::Sip::AuthServer, Bytes("alice"), Bytes("secret"))));
    }
    void TearDown() override {
        // Sessions that were made but not started, and those already finished, have nothing to
        // close.
        for (SmartPtr<SessionPtr>& s : m_All)
            if (s->m_State != Ovra::Sip::Dialogs::Finished && s->m_State != Ovra::Sip::Dialogs::Start)
                s->Close();
        spinFor(50);
        // The closing timers would run 64 T1 after Finished: run them now,
        // so that each session drops the reference of its set-up.
        for (SmartPtr<SessionPtr>& s : m_All) {
            if (!s->m_ClosingTimer.IsRunning()) continue;
            s->m_ClosingTimer.Stop(true);
            s->cbClosingTimer();
        }
        // The references go before the base class takes the stack down.
        session = nullptr;
        m_All.clear();
        StackFixture::TearDown();
    }
    // The caller still has to call Initialize(). An earlier session of the same test stays in
    // m_All, so TearDown() reaches it as well.
    SmartPtr<SessionPtr> make(bool outgoing) {
        session = SmartPtr<SessionPtr>(new SessionPtr(outgoing));
        m_All.push_back(session);
        return session;
    }
    unsigned short stackPort() const { return stack->listeningAddress().getPort(); }
    std::string peerUri() const { return "sip:bob@127.0.0.1:" + std::to_string(serverPort()); }

    // An outgoing session whose INVITE the peer has taken off the wire.
    std::string outgoing(const std::string& sdp = "") {
        make(true);
        EXPECT_TRUE(session->Initialize(stack));
        // Watching starts before StartSession(), otherwise the change to InitialOutgoingInvite
        // would be missed.
        heard.watch(*session.Raw());
        SmartPtr<RequestPtr> invite = SipTest::inviteTo(*session.Raw(), peerUri());
        if (!sdp.empty()) {
            Ovra::Sip::ParamHeader type;
            type.setValue(Bytes("application/sdp"));
            invite->setContentType(type);
            invite->setBody(bytes(sdp));
        }
        EXPECT_TRUE(session->StartSession(invite));
        std::string text;
        EXPECT_TRUE(uas.next(text));
        EXPECT_EQ("INVITE", methodOf(text));
        // This check also empties the event list, so a test sees only what follows the INVITE.
        EXPECT_EQ((std::vector<std::string>{"state InitialOutgoingInvite"}), settle(0));
        return text;
    }
    std::string contact() const { return "Contact: <" + peerUri() + ">\r\n"; }
    // extra holds whole header lines, each with its line break. A failed assertion leaves only
    // this helper; the test goes on.
    void answer(const std::string& request, int code, const std::string& reason,
                const std::string& extra = "") {
        ASSERT_TRUE(uas.send(answerText(request, code, reason, extra), stackPort()));
    }
    // Takes the next request off the wire (retransmissions of a branch
    // already seen are skipped); empty when none comes.
    std::string nextRequest(int ms = 1500) {
        std::string text;
        return uas.next(text, ms) ? text : std::string();
    }
    // The next datagram whatever it is (an ACK repeats its branch).
    std::string raw(int ms = 1500) {
        std::string text;
        return server->receive(text, ms) ? text : std::string();
    }
    std::vector<std::string> settle(int ms = 150) {
        spinFor(ms);
        std::vector<std::string> out;
        // The swap leaves heard.events empty, so the next call reports only newer events.
        out.swap(heard.events);
        return out;
    }

    // An incoming INVITE: the INVITE session of the media session that the
    // session manager made for it.
    void incoming(const std::string& extra = "Contact: <sip:bob@127.0.0.1>\r\n",
                  const std::string& body = "") {
        // The list from before the INVITE is what tells the new session from older ones.
        const SipTest::Listed before = SipTest::listedNow(*stack.Raw());
        PeerRequest invite = peerRequest("INVITE", 1, extra, body, false);
        ASSERT_TRUE(uas.send(invite.text(), stackPort()));
        session = SipTest::newestInviteSession(*stack.Raw(), before, 2000);
        ASSERT_FALSE(session.isNull());
        m_All.push_back(session);
        // The session existed before the test could watch it; a test still finds its "state
        // InitialIncomingInvite" among the events.
        heard.takeOver(*session.Raw());
    }
    SmartPtr<ResponsePtr> reply(unsigned short code, const char* reason) {
        SmartPtr<ResponsePtr> response = session->ResponseTemplate();
        EXPECT_FALSE(response.isNull());
        if (response.isNull()) return response;
        response->setStatusCode(code);
        response->setReasonPhrase(Bytes(reason));
        // A tag the template already has stays, so that the dialog keeps its identity.
        if (response->getTo()->Tag().isEmpty()) response->getTo()->generateTag();
        m_LocalTag = str(response->getTo()->Tag());
        return response;
    }
    PeerRequest peerRequest(const std::string& method, unsigned int cseq, const std::string& extra,
                            const std::string& body, bool inDialog = true) {
        PeerRequest r;
        r.method = method;
        r.user = "alice";
        // The count starts at 1 for each test, so an INVITE sent first by incoming() has the
        // branch z9hG4bK-session-1. Tests that send a CANCEL or a copy on that branch rely on it.
        r.branch = "z9hG4bK-session-" + std::to_string(++m_Branches);
        r.callId = "session-call@127.0.0.1";
        r.cseq = cseq;
        r.peerPort = serverPort();
        r.stackPort = stackPort();
        if (inDialog) r.toTag = m_LocalTag;
        r.extraHeaders = extra;
        if (!body.empty() && extra.find("Content-Type") == std::string::npos)
            r.extraHeaders += "Content-Type: application/sdp\r\n";
        r.body = body;
        return r;
    }
    // Sends an in-dialog request of the peer and returns the stack's answer.
    std::string request(const std::string& method, unsigned int cseq, const std::string& extra = "",
                        const std::string& body = "") {
        EXPECT_TRUE(uas.send(peerRequest(method, cseq, extra, body).text(), stackPort()));
        return uas.response();
    }
    // An incoming session brought to Active: 200, then the peer's ACK.
    void activeIncoming() {
        incoming();
        ASSERT_TRUE(session->sendReply(reply(200, "OK")));
        ASSERT_EQ(200, statusOf(uas.response()));
        // The ACK repeats the INVITE's CSeq number 1 but has a branch of its own, as the ACK of a
        // 2xx does.
        ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
        ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
        settle(50);
    }

    SmartPtr<SessionPtr> session;
    Heard heard;
    UasPeer uas{server};
    std::string m_LocalTag;
    unsigned int m_Branches = 0;
    std::vector<SmartPtr<SessionPtr>> m_All;
};

}  // namespace SessionTest
