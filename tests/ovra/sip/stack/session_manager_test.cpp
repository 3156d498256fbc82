// The INVITE session manager on a running stack: the remote identity its
// incoming-media signal carries, the sessions it hands out per remote URI
// with and without MMTel, the appearance map it passes on, the display-name
// rule, and what its end does to its sessions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ServerSettings;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Dialogs::ManagerPtr;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

using Order = Ovra::Container::List<ServerSettings::PrefDisplayname>;

SmartPtr<UriPtr> uri(const std::string& text) { return Ovra::Sip::parseUri(bytes(text)); }

template <class T>
Ovra::Container::List<T> listOf(std::initializer_list<T> values) {
    Ovra::Container::List<T> list;
    for (const T& value : values) list.Append(value);
    return list;
}

// What the manager's listeners are told, and whether it came inside the
// call that told them.
class MediaHeard : public Ovra::Events::Object {
public:
    // One entry for each signal, with the URI and the party id as text so that they compare
    // directly.
    struct Told {
        SmartPtr<MediaSessionPtr> session;
        std::string uri;
        SmartPtr<RequestPtr> request;
        std::string partyId;
    };
    void onIncomingMedia(SmartPtr<MediaSessionPtr> session, const SmartPtr<UriPtr>& remote,
                         const SmartPtr<RequestPtr>& request, const Bytes& partyId) {
        // A null remote URI is recorded as the empty string.
        told.push_back({session, remote.isNull() ? std::string() : str(remote->toString(false)),
                        request, str(partyId)});
    }
    void onClosed(SmartPtr<MediaSessionPtr> session) { closed.push_back(session); }

    std::vector<Told> told;
    std::vector<SmartPtr<MediaSessionPtr>> closed;
};

// SetUp() leaves the stack stopped, because each test first chooses its settings and then starts
// it, mostly through startWithMMTel().
class SessionManager : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from there, so it has to be asked for
        // here before the stack is used.
        if (HasFatalFailure()) return;
        settings.setSipDomain(Bytes("example.test"));
        Ovra::Sip::Identity identity;
        identity.setUri(uri("sip:alice@example.test"));
        stack->setIdentity(identity);
    }
    ManagerPtr& manager() { return *stack->getDialogManager(); }
    // The setting is made before the start. The listener is connected after it, and not at all
    // when the start fails.
    bool startWithMMTel(bool on) {
        settings.setEnableMMTel(on);
        if (!start()) return false;
        Ovra::Events::Connect(manager().incomingMedia, &heard, &MediaHeard::onIncomingMedia);
        return true;
    }
    bool listed(const SmartPtr<MediaSessionPtr>& session) {
        return manager().m_Sessions.Contains(session);
    }
    // A listed outgoing session whose INVITE dialog the test names: Call-ID
    // "abc@127.0.0.1", remote (To) tag "Remote", local (From) tag "Local".
    SmartPtr<MediaSessionPtr> namedSession(bool call) {
        // With MMTel off, each call makes a session of its own, so two calls give two sessions
        // that claim the same dialog. The result is null when the manager gives no session.
        SmartPtr<MediaSessionPtr> session = manager().getCreateSession(uri("sip:bob@example.test"));
        if (session.isNull()) return session;
        if (call)
            session->createCall();
        else
            session->createChat();
        // The dialog's fields are written directly; no INVITE goes out and no peer has to answer.
        Ovra::Sip::Dialogs::SessionPtr& dialog = *session->m_Session.Raw();
        dialog.m_CallId = Bytes("abc@127.0.0.1");
        dialog.m_RemoteParty = SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri("sip:bob@example.test")));
        dialog.m_RemoteParty->setTag(Bytes("Remote"));
        dialog.m_LocalParty = SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri("sip:alice@example.test")));
        dialog.m_LocalParty->setTag(Bytes("Local"));
        return session;
    }
    // An INVITE of the peer with an audio offer and more header lines.
    void sendInvite(const std::string& headers, const std::string& branch) {
        PeerRequest invite;
        invite.method = "INVITE";
        invite.branch = branch;
        // The Call-ID is made from the branch, so INVITEs with different branches belong to
        // different calls.
        invite.callId = branch + "@127.0.0.1";
        invite.peerPort = serverPort();
        invite.stackPort = stack->listeningAddress().getPort();
        // The headers passed in must end with a line break, since the Contact line follows them
        // directly.
        invite.extraHeaders = headers + "Contact: <sip:bob@127.0.0.1>\r\n"
                                        "Content-Type: application/sdp\r\n";
        invite.body = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n"
                      "t=0 0\r\nm=audio 4000 RTP/AVP 0\r\n";
        EXPECT_TRUE(uas.send(invite.text(), invite.stackPort));
    }
    void sendInviteReplacing(const std::string& value, const std::string& branch) {
        sendInvite("Replaces: " + value + "\r\n", branch);
    }
    // The stack's next answer past 100, or an empty text.
    std::string answer() {
        // Provisional 100 answers are skipped. An empty response means that nothing came in time
        // and ends the loop.
        for (std::string text = uas.response(); !text.empty(); text = uas.response())
            if (statusOf(text) > 100) return text;
        return std::string();
    }

    MediaHeard heard;
    UasPeer uas{server};
};

// The first Remote-Party-ID that is not empty counts. If it asks for full privacy, in any letter
// case, the signal names the anonymous URI but still carries the header text; a privacy request in
// a later header changes nothing. Otherwise the URI is that of From.
TEST_F(SessionManager, IncomingMediaNamesTheRemotePartyAtOnce) {
    ASSERT_TRUE(startWithMMTel(false));
    const std::string from = "sip:alice@127.0.0.1";  // the request's From
    const std::string anonymous = "sip:anonymous@anonymous.invalid";
    const struct {
        const char* name;
        std::vector<std::string> partyIds;
        std::string uri;
        std::string text;
    } cases[] = {
        {"none", {}, from, ""},
        {"first asks privacy",
         {"\"Bob\" <sip:bob@example.test>;party=calling;privacy=Full", "<sip:x@example.test>"},
         anonymous, "\"Bob\" <sip:bob@example.test>;party=calling;privacy=Full"},
        {"only the second asks privacy",
         {"<sip:bob@example.test>;party=calling", "<sip:x@example.test>;privacy=full"}, from,
         "<sip:bob@example.test>;party=calling"},
        {"first empty", {"", "<sip:carol@example.test>;party=calling"}, from,
         "<sip:carol@example.test>;party=calling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<RequestPtr> invite = makeRequest("INVITE");
        for (const std::string& value : c.partyIds)
            invite->addCustomHeader(Bytes("Remote-Party-ID"), bytes(value));
        SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
        // The listener is shared by the cases, so what the last one left must go before the count
        // below.
        heard.told.clear();
        // The callback is called directly with a session made here, so no INVITE has to cross the
        // wire.
        manager().cbNewMedia(session, invite);
        ASSERT_EQ(1u, heard.told.size());  // direct: before cbNewMedia returned
        EXPECT_EQ(session.Raw(), heard.told[0].session.Raw());
        EXPECT_EQ(invite.Raw(), heard.told[0].request.Raw());
        EXPECT_EQ(c.uri, heard.told[0].uri);
        EXPECT_EQ(c.text, heard.told[0].partyId);
    }
}

// Two requests for the same URI give two listed sessions, where MMTel would return the first one
// again.
TEST_F(SessionManager, WithoutMMTelEveryCallMakesASession) {
    ASSERT_TRUE(startWithMMTel(false));
    SmartPtr<MediaSessionPtr> first = manager().getCreateSession(uri("sip:bob@example.test"));
    SmartPtr<MediaSessionPtr> second = manager().getCreateSession(uri("sip:bob@example.test"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.Raw(), second.Raw());
    EXPECT_EQ(2u, manager().m_Sessions.Count());
    // Lookups take the first in list order, whatever the letter case of
    // scheme and host.
    EXPECT_EQ(first.Raw(), manager().getSession(uri("SIP:bob@EXAMPLE.test")).Raw());
    // The user part of a SIP URI is compared with regard to case, so "Bob" is not "bob".
    EXPECT_TRUE(manager().getSession(uri("sip:Bob@example.test")).isNull());
}

// Reuse depends on the list alone: a session that was closed but is still listed is handed out
// again. Only when its queued notice has run does the same URI give a new one.
TEST_F(SessionManager, WithMMTelTheListedSessionIsReusedUntilItsClosedNoticeRan) {
    ASSERT_TRUE(startWithMMTel(true));
    SmartPtr<MediaSessionPtr> first = manager().getCreateSession(uri("sip:bob@example.test"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.Raw(), manager().getCreateSession(uri("sip:bob@example.test")).Raw());
    EXPECT_EQ(1u, manager().m_Sessions.Count());

    first->Close();  // its closed notice is queued: it stays listed meanwhile
    EXPECT_TRUE(listed(first));
    EXPECT_EQ(first.Raw(), manager().getCreateSession(uri("sip:bob@example.test")).Raw());

    // Waiting lets the queued closed notice run, and that takes the session off the list.
    ASSERT_TRUE(spinUntil([&] { return !listed(first); }, 2000));
    SmartPtr<MediaSessionPtr> fresh = manager().getCreateSession(uri("sip:bob@example.test"));
    ASSERT_FALSE(fresh.isNull());
    // The test still holds first, so its address cannot have been used again for the new session
    // and the comparison means something.
    EXPECT_NE(first.Raw(), fresh.Raw());
    EXPECT_TRUE(listed(fresh));
}

TEST_F(SessionManager, WithMMTelAnIncomingSessionIsFoundByItsAssertedIdentity) {
    ASSERT_TRUE(startWithMMTel(true));
    // Two asserted identities, one sip and one tel; the session has to be found by either of them.
    sendInvite("P-Asserted-Identity: \"Carol\" <sip:carol@example.test>\r\n"
               "P-Asserted-Identity: <tel:+4930123>\r\n",
               "z9hG4bK-asserted");
    ASSERT_TRUE(spinUntil([&] { return manager().m_Sessions.Count() == 1; }, 2000));
    const SmartPtr<MediaSessionPtr> incoming = manager().m_Sessions[0];
    EXPECT_EQ(incoming.Raw(), manager().getCreateSession(uri("sip:carol@EXAMPLE.test")).Raw());
    EXPECT_EQ(incoming.Raw(), manager().getCreateSession(uri("tel:+4930123")).Raw());
    // The count still being 1 shows that both lookups found the incoming session and made none.
    EXPECT_EQ(1u, manager().m_Sessions.Count());
    // The From URI alone names nobody.
    SmartPtr<MediaSessionPtr> other = manager().getCreateSession(uri("sip:bob@127.0.0.1"));
    EXPECT_NE(incoming.Raw(), other.Raw());
}

TEST_F(SessionManager, TheMapReachesEveryListedSession) {
    ASSERT_TRUE(startWithMMTel(false));
    SmartPtr<MediaSessionPtr> a = manager().getCreateSession(uri("sip:bob@example.test"));
    SmartPtr<MediaSessionPtr> b = manager().getCreateSession(uri("sip:carol@example.test"));
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // The calls get the indices 2 and 3, while the map below has an entry for 2 only. This
    // separates receiving the map from being subscribed through it.
    a->createCall()->setAppearanceIndex(2);
    b->createCall()->setAppearanceIndex(3);
    Ovra::Container::Map<int, Bytes> map;
    map.Set(2, Bytes("sip:conference-2@example.test"));
    manager().setIndexUriMapAndSubscribe(map);
    for (const SmartPtr<MediaSessionPtr>& s : {a, b})
        EXPECT_EQ("sip:conference-2@example.test", str(s->m_IndexUriMap.Value(2, Bytes())));
    // Each call part is subscribed by its own index: only a's has an entry.
    EXPECT_EQ("sip:conference-2@example.test", str(a->getCall()->m_ConferenceSubscriptionsUri));
    EXPECT_TRUE(b->getCall()->m_ConferenceSubscriptionsUri.isEmpty());
}

TEST_F(SessionManager, ItsEndClosesItsThreeSessions) {
    ASSERT_TRUE(start());
    // A manager apart from the stack's own, held by a plain pointer so that the test decides when
    // it ends.
    auto* own = new ManagerPtr;
    own->Initialize(stack.Raw());
    std::vector<SmartPtr<MediaSessionPtr>> sessions;
    for (const char* target : {"sip:a@example.test", "sip:b@example.test", "sip:c@example.test"}) {
        // The vector keeps the sessions alive past their manager, whose closed notices are awaited
        // after the delete.
        sessions.push_back(own->getCreateSession(uri(target)));
        ASSERT_FALSE(sessions.back().isNull());
        Ovra::Events::Connect(sessions.back()->sessionClosed, &heard, &MediaHeard::onClosed);
    }
    delete own;
    ASSERT_TRUE(spinUntil([&] { return heard.closed.size() == 3; }, 2000));
    // The notices come in the order in which the sessions were made.
    for (size_t i = 0; i < sessions.size(); ++i) EXPECT_EQ(sessions[i].Raw(), heard.closed[i].Raw());
}

// Each of the two tags has to be claimed once, in either role: Remote with Local matches both ways
// round, Local with Local does not. Letter case counts in the Call-ID, the tags and the parameter
// names. A value with early-only, with a tag missing, or empty matches nothing.
TEST_F(SessionManager, AReplacesValueMatchesTheCallPartsDialogExactly) {
    ASSERT_TRUE(startWithMMTel(false));
    SmartPtr<MediaSessionPtr> call = namedSession(true);
    // The chat session has the same dialog names as the call, so the kind of its media part is all
    // that can make the results differ.
    SmartPtr<MediaSessionPtr> chat = namedSession(false);
    ASSERT_FALSE(call.isNull());
    ASSERT_FALSE(chat.isNull());
    const struct {
        const char* value;
        bool matches;
    } cases[] = {
        {"abc@127.0.0.1;to-tag=Remote;from-tag=Local", true},
        {"abc@127.0.0.1;from-tag=Local;to-tag=Remote", true},
        {"abc@127.0.0.1;to-tag=Local;from-tag=Remote", true},  // as RFC 3891 names them
        {"abc@127.0.0.1;to-tag=Local;from-tag=Local", false},
        {"abc@127.0.0.1;to-tag=Remote;from-tag=Remote", false},
        {"abc@127.0.0.1;to-tag=remote;from-tag=Local", false},
        {"ABC@127.0.0.1;to-tag=Remote;from-tag=Local", false},
        {"abc@127.0.0.1;to-tag=Remote;from-tag=Local;early-only", false},
        {"abc@127.0.0.1;TO-TAG=Remote;from-tag=Local", false},
        {"abc@127.0.0.1;to-tag=Remote", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.matches, call->Replaces(Bytes(c.value)));
        // Only calls are replaced.
        EXPECT_FALSE(chat->Replaces(Bytes(c.value)));
    }
}

// Both sessions match the value, and the manager does not pick one of them: the INVITE is answered
// with 481.
TEST_F(SessionManager, AReplacesValueTwoSessionsClaimIsRefused) {
    ASSERT_TRUE(startWithMMTel(false));
    ASSERT_FALSE(namedSession(true).isNull());
    ASSERT_FALSE(namedSession(true).isNull());
    sendInviteReplacing("abc@127.0.0.1;to-tag=Remote;from-tag=Local", "z9hG4bK-two-claim");
    const std::string refused = answer();
    EXPECT_EQ("481 Call/Transaction Does Not Exist", reasonLine(refused)) << refused;
    // Only the two named sessions are listed; the refused INVITE left none behind.
    EXPECT_EQ(2u, manager().m_Sessions.Count());
}

TEST_F(SessionManager, TheReplacingSessionForgetsTheReplacedOneAtItsEnd) {
    ASSERT_TRUE(startWithMMTel(false));
    SmartPtr<MediaSessionPtr> old = namedSession(true);
    ASSERT_FALSE(old.isNull());
    const size_t before = manager().m_Sessions.Count();
    sendInviteReplacing("abc@127.0.0.1;to-tag=Remote;from-tag=Local", "z9hG4bK-replacing");
    ASSERT_TRUE(spinUntil([&] { return manager().m_Sessions.Count() > before; }, 2000));
    // The new session is appended to the list, so the count from before the INVITE, here 1, is its
    // index.
    SmartPtr<MediaSessionPtr> replacing = manager().m_Sessions[static_cast<unsigned int>(before)];
    EXPECT_EQ(old.Raw(), replacing->m_ReplacedSession.Raw());
    old->Close();
    // The reference to the replaced session is dropped once that session's end has been told, so
    // the new session does not keep the old one alive.
    ASSERT_TRUE(spinUntil([&] { return replacing->m_ReplacedSession.isNull(); }, 2000));
    EXPECT_FALSE(listed(old));
}

// The display name of a remote party, from the first source of the order
// that has one.
TEST_F(SessionManager, DisplayNameComesFromTheFirstSourceThatHasOne) {
    ASSERT_TRUE(start());
    auto header = [](const std::string& text) {
        return SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri(text)));
    };
    // The first tel identity has no name and the second has one. The expected "+4930123" shows
    // that the first one of the kind decides, by its user part.
    const auto telOnly = listOf({header("tel:+4930123"), header("\"Tel Bob\" <tel:+4930999>")});
    // A tel URI stands first here, so a source that asks for sip has to pass over it. The nameless
    // sip:bob comes before "Bobby" and gives "bob".
    const auto mixed = listOf({header("tel:+4930123"), header("sip:bob@example.test"),
                               header("\"Bobby\" <sip:b@example.test>")});
    // The first entry cannot be read as a URI and has to be skipped without ending the search.
    const auto preferred = listOf({Bytes("not a uri"), Bytes("tel:+4940555"),
                                   Bytes("\"Carol\" <sip:carol@example.test>")});
    const Ovra::Container::List<Bytes> none;
    const Order defaults = ServerSettings().getDisplaynameSourceOrder();
    const struct {
        const char* name;
        const char* target;  // the URI to name, maybe with a name already
        Order order;
        // References to the lists above, which therefore have to outlive the table.
        const Ovra::Container::List<SmartPtr<UriHeaderPtr>>& identities;
        const Ovra::Container::List<Bytes>& preferred;
        bool named;
        const char* displayName;
    } cases[] = {
        {"empty order", "sip:x@example.test", Order(), mixed, preferred, false, ""},
        {"own name first", "\"Known\" <sip:x@example.test>", defaults, mixed, preferred, true,
         "Known"},
        {"asserted sip, only tel there", "sip:x@example.test",
         listOf({ServerSettings::DisplaynameAssertedSip}), telOnly, preferred, false, ""},
        {"asserted sip without a name: its user", "sip:x@example.test",
         listOf({ServerSettings::DisplaynameAssertedSip}), mixed, none, true, "bob"},
        {"asserted tel", "sip:x@example.test", listOf({ServerSettings::DisplaynameAssertedTel}),
         telOnly, none, true, "+4930123"},
        {"preferred sip", "sip:x@example.test", listOf({ServerSettings::DisplaynamePreferredSip}),
         telOnly, preferred, true, "Carol"},
        {"preferred tel", "sip:x@example.test", listOf({ServerSettings::DisplaynamePreferredTel}),
         telOnly, preferred, true, "+4940555"},
        {"defaults without own name", "sip:x@example.test", defaults, mixed, preferred, true,
         "bob"},
        {"own name missing, nothing else", "sip:x@example.test", listOf({ServerSettings::DisplaynameOwn}),
         mixed, preferred, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<UriPtr> target = uri(c.target);
        ASSERT_FALSE(target.isNull());
        // The return value tells whether a name was found; without one the target keeps its empty
        // display name.
        EXPECT_EQ(c.named, manager().setDisplaynameForUri(target, c.identities, c.preferred, c.order));
        EXPECT_EQ(c.displayName, str(target->DisplayName()));
    }
    // A name already there is taken without looking at the identities.
    log.clear();
    SmartPtr<UriPtr> known = uri("\"Known\" <sip:x@example.test>");
    EXPECT_TRUE(manager().setDisplaynameForUri(known, mixed, preferred, defaults));
    // An identity that had been looked at would show up in the log, which was emptied just before
    // the call.
    EXPECT_FALSE(log.contains("sip:bob@example.test"));
}

}  // namespace
